#include "application.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>

#include <exception>
#include <stdexcept>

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

bool OpenWithDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

std::function<bool(const QUrl&)>& UrlOpenerSlot()
{
    static std::function<bool(const QUrl&)> opener = OpenWithDesktop;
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
    } catch (...) {
        // Nothing may unwind into Qt's event loop, whatever was thrown.
        HandleError(QStringLiteral("An unknown error occurred."));
    }
}

void OpenUrl(const QString& address)
{
    if (!UrlOpenerSlot()(QUrl(address))) {
        throw std::runtime_error("The desktop could not open " + address.toStdString() + ".");
    }
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener)
{
    UrlOpenerSlot() = opener ? std::move(opener) : OpenWithDesktop;
}

} // namespace sinevane
