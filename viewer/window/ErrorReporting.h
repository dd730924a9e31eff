// The one path by which an error reaches the user: every handler is connected through Guarded(),
// which catches what escapes it and shows the message; start-up uses ShowError directly.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

// What the user is shown for an error: its message, exactly as the error carries it, and the
// place it is about (the file and, where one is to blame, the line) when the message does not
// already name it.
struct TErrorMessage {
    QString Text;
    QString Detail;
};
TErrorMessage ErrorMessageOf(const std::exception& error);

// text cut to at most maxCharacters UTF-16 units and maxLines lines, "…" marking the cut: what a
// message box or the status bar may lay out in a moment whatever a message came to hold.
QString BoundedMessageText(const QString& text, qsizetype maxCharacters = 5000, qsizetype maxLines = 40);

// Shows message in a modal error message box, with detail under it, unless a hook is installed
// (tests install one so nothing blocks; they see the messages instead). Both texts are bounded by
// BoundedMessageText first and shown as plain text.
void ShowErrorMessage(const QString& message, const QString& detail = {});
void ShowError(const std::exception& error);
// An empty hook removes it.
void SetErrorMessageHook(std::function<void(const QString& message, const QString& detail)> hook);

// Wraps a handler so that an exception escaping it is shown and the program goes on (Qt does not
// let an exception pass through its signal dispatch).
template <class Handler>
auto Guarded(Handler handler)
{
    return [handler = std::move(handler)](auto&&... args) {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (const std::exception& error) {
            ShowError(error);
        }
    };
}
