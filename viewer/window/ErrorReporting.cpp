// The one message-box path for errors, and the hook that lets tests see the messages instead.
#include "viewer/window/ErrorReporting.h"

#include "catalogue/CatalogueError.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>
#include <new>

namespace {

std::function<void(const QString&, const QString&)>& MessageHook()
{
    static std::function<void(const QString&, const QString&)> hook;
    return hook;
}

} // namespace

TErrorMessage ErrorMessageOf(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return {QStringLiteral("There is not enough memory for this"), {}};
    TErrorMessage message{QString::fromUtf8(error.what()), {}};
    if (const auto* catalogueError = dynamic_cast<const CatalogueError*>(&error)) {
        const std::string& file = catalogueError->File();
        if (!file.empty()) {
            // Paths reach the catalogue as the bytes the file system knows them by.
            const QString path = QFile::decodeName(QByteArray::fromStdString(file));
            if (catalogueError->Line() > 0)
                message.Detail = QStringLiteral("File: %1\nLine: %2").arg(path).arg(catalogueError->Line());
            else if (!message.Text.contains(path))
                message.Detail = QStringLiteral("File: %1").arg(path);
        }
    }
    return message;
}

QString BoundedMessageText(const QString& text, qsizetype maxCharacters, qsizetype maxLines)
{
    qsizetype end = std::min(text.size(), maxCharacters);
    qsizetype lines = 1;
    for (qsizetype i = 0; i < end; ++i) {
        if (text[i] == QLatin1Char('\n') && ++lines > maxLines) {
            end = i;
            break;
        }
    }
    if (end == text.size())
        return text;
    if (end > 0 && text[end - 1].isHighSurrogate())
        --end; // never half a character
    return text.left(end) + QChar(0x2026);
}

void SetErrorMessageHook(std::function<void(const QString&, const QString&)> hook)
{
    MessageHook() = std::move(hook);
}

void ShowErrorMessage(const QString& wholeMessage, const QString& wholeDetail)
{
    const QString message = BoundedMessageText(wholeMessage);
    const QString detail = BoundedMessageText(wholeDetail);
    if (MessageHook()) {
        MessageHook()(message, detail);
        return;
    }
    // Modal over the window the user is working in; at start-up there is none yet.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Nebrivanta"), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(detail);
    // A message may quote a cell or a file name: shown as written, never as markup or a link.
    box.setTextFormat(Qt::PlainText);
    for (QLabel* label : box.findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
    box.exec();
}

void ShowError(const std::exception& error)
{
    const TErrorMessage message = ErrorMessageOf(error);
    ShowErrorMessage(message.Text, message.Detail);
}
