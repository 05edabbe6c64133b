/*
 * Routes error reports, the save question and address opening through three replaceable functions,
 * each held in a function-local static that starts out as the real message box or desktop call. A
 * setter overwrites the held function and the matching call looks it up afresh, so a replacement
 * counts from the next call on. RunHandler feeds whatever an event handler throws into the error
 * function. AskToStop builds its box directly and cannot be replaced.
 */
#include "platform/application.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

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

SaveChoice AskInMessageBox(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), question, QMessageBox::NoButton,
                    parent);
    QPushButton* save = box.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton* dontSave = box.addButton(QStringLiteral("Don't Save"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape and the window's close button count as a click on Cancel, so neither can discard
    // work.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return SaveChoice::Save;
    if (box.clickedButton() == dontSave) return SaveChoice::DontSave;
    return SaveChoice::Cancel;
}

std::function<SaveChoice(QWidget*, const QString&)>& SaveQuestionSlot()
{
    static std::function<SaveChoice(QWidget*, const QString&)> asker = AskInMessageBox;
    return asker;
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
    // An empty function is never stored: calling one would throw std::bad_function_call out of
    // HandleError.
    ErrorHandlerSlot() = handler ? std::move(handler) : ShowInMessageBox;
}

void RunHandler(const std::function<void()>& body)
{
    try {
        // An empty body throws std::bad_function_call, itself a std::exception, and so is reported
        // like any other.
        body();
    } catch (const std::exception& e) {
        HandleError(QString::fromUtf8(e.what()));
    } catch (...) {
        // Nothing may unwind into Qt's event loop, whatever was thrown.
        HandleError(QStringLiteral("An unknown error occurred."));
    }
}

SaveChoice AskToSave(QWidget* parent, const QString& question)
{
    return SaveQuestionSlot()(parent, question);
}

void SetSaveQuestion(std::function<SaveChoice(const QString&)> asker)
{
    if (asker) {
        // The replacement takes no parent, so this wrapper drops it; it owns the replacement by
        // move.
        SaveQuestionSlot() = [asker = std::move(asker)](QWidget*, const QString& question) { return asker(question); };
    } else {
        SaveQuestionSlot() = AskInMessageBox;
    }
}

bool AskToStop(QWidget* parent, const QString& question, const QString& stop)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), question, QMessageBox::NoButton,
                    parent);
    QPushButton* yes = box.addButton(stop, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Enter keeps things going here, whereas in the save question Enter picks Save.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == yes;
}

void OpenUrl(const QString& address)
{
    // Inside RunHandler this throw ends as a message; toStdString writes UTF-8, which is what
    // RunHandler reads back.
    if (!UrlOpenerSlot()(QUrl(address))) {
        throw std::runtime_error("The desktop could not open " + address.toStdString() + ".");
    }
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener)
{
    UrlOpenerSlot() = opener ? std::move(opener) : OpenWithDesktop;
}

} // namespace sinevane
