#pragma once
// What the program asks of the application as a whole: handling waiting
// events once, the default error handler, the question before unsaved work
// is lost, and opening a web address. The error handler, the question and the
// address opener are replaceable so that tests can watch them instead of a
// person.

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace sinevane {

// Handles the events that are waiting, once, and returns.
void ProcessWaitingEvents();

// Shows an error's text (a message box unless replaced); the program goes on.
void HandleError(const QString& text);
// An empty function restores the message box.
void SetErrorHandler(std::function<void(const QString&)> handler);

// Runs an event handler's body; anything thrown out of it goes to HandleError
// instead of unwinding into the event loop: a std::exception with its text,
// anything else as an unknown error.
void RunHandler(const std::function<void()>& body);

// The answers to a question before unsaved work is lost.
enum class SaveChoice { Save, DontSave, Cancel };

// Asks `question` in a modal box over `parent` with the buttons "Save",
// "Don't Save" and "Cancel"; closing the box is Cancel.
SaveChoice AskToSave(QWidget* parent, const QString& question);
// An empty function restores the box.
void SetSaveQuestion(std::function<SaveChoice(const QString&)> asker);

// Asks `question` in a modal box over `parent` with the buttons `stop` and
// "Cancel"; true for `stop`. Closing the box is Cancel.
bool AskToStop(QWidget* parent, const QString& question, const QString& stop);

// Asks the desktop to open a web address; throws std::runtime_error naming
// the address when the desktop reports that it could not.
void OpenUrl(const QString& address);
// The opener returns false when it could not open the address. An empty
// function restores the desktop's opener.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);

} // namespace sinevane
