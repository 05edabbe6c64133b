#include "application.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>

#include <exception>

namespace sinevane {

namespace {

void ShowInMessageBox(const QString& text)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

std::function<void(const QString&)>& ErrorHandlerSlot()
{
    static std::function<void(const QString&)> handler = ShowInMessageBox;
    return handler;
}

void OpenWithDesktop(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

std::function<void(const QUrl&)>& UrlOpenerSlot()
{
    static std::function<void(const QUrl&)> opener = OpenWithDesktop;
    return opener;
}

} // namespace

void ProcessWaitingEvents()
{
    QCoreApplication::processEvents();
}

void HandleError(const QString& text)
{
    ErrorHandlerSlot()(text);
}

void SetErrorHandler(std::function<void(const QString&)> handler)
{
    ErrorHandlerSlot() = handler ? std::move(handler) : ShowInMessageBox;
}

void RunHandler(const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        HandleError(QString::fromUtf8(e.what()));
    }
}

void OpenUrl(const QString& address)
{
    UrlOpenerSlot()(QUrl(address));
}

void SetUrlOpener(std::function<void(const QUrl&)> opener)
{
    UrlOpenerSlot() = opener ? std::move(opener) : OpenWithDesktop;
}

} // namespace sinevane
