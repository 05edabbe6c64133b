#pragma once
// What the program asks of the application as a whole: handling waiting
// events once, the default error handler, and opening a web address. The
// error handler and the address opener are replaceable so that tests can
// watch them instead of a person.

#include <QString>
#include <QUrl>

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

// Asks the desktop to open a web address; throws std::runtime_error naming
// the address when the desktop reports that it could not.
void OpenUrl(const QString& address);
// The opener returns false when it could not open the address. An empty
// function restores the desktop's opener.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);

} // namespace sinevane
