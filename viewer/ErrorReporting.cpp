// The one message-box path for errors, and the hook that lets tests see the messages instead.
#include "ErrorReporting.h"

#include <QApplication>
#include <QMessageBox>

namespace {

std::function<void(const QString&)>& MessageHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

} // namespace

void SetErrorMessageHook(std::function<void(const QString&)> hook)
{
    MessageHook() = std::move(hook);
}

void ShowErrorMessage(const QString& message)
{
    if (MessageHook()) {
        MessageHook()(message);
        return;
    }
    // Modal over the window the user is working in; at start-up there is none yet.
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Nebrivanta"), message);
}
