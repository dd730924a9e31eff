// The one path by which an error reaches the user: every handler is connected through Guarded(),
// which catches what escapes it and shows the message; start-up uses ShowErrorMessage directly.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

// Shows message in a modal error message box, unless a hook is installed (tests install one so
// nothing blocks; they see the messages instead).
void ShowErrorMessage(const QString& message);
void SetErrorMessageHook(std::function<void(const QString&)> hook); // an empty hook removes it

// Wraps a handler so that an exception escaping it is shown and the program goes on (Qt does not
// let an exception pass through its signal dispatch).
template <class Handler>
auto Guarded(Handler handler)
{
    return [handler = std::move(handler)](auto&&... args) {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (const std::exception& error) {
            ShowErrorMessage(QString::fromUtf8(error.what()));
        }
    };
}
