/*
 * Reads and stores one folder per dialog kind in QSettings, both through the same key, so a choice
 * made in one dialog is found by the next of its kind.
 */
#include "viewer/features/shell/DialogFolders.h"

#include "viewer/model/Viewer.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

QString KeyOf(TDialogKind kind)
{
    switch (kind) {
    case TDialogKind::Pictures:
        return QStringLiteral("DialogFolders/Pictures");
    case TDialogKind::Movies:
        return QStringLiteral("DialogFolders/Movies");
    case TDialogKind::Views:
        return QStringLiteral("DialogFolders/Views");
    case TDialogKind::Subsets:
        break;
    }
    return QStringLiteral("DialogFolders/Subsets");
}

bool SameFolder(const QString& one, const QString& other)
{
    // An empty path would make QDir stand for the working directory, so it is ruled out first;
    // canonical paths then match through links and "..".
    return !one.isEmpty() && !other.isEmpty() && QDir(one).canonicalPath() == QDir(other).canonicalPath();
}

} // namespace

QString DialogFolder(TDialogKind kind, const TViewer& viewer)
{
    const QString last = QSettings().value(KeyOf(kind)).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    if (!viewer.SetFilePath.isEmpty()) {
        const QString beside = QFileInfo(viewer.SetFilePath).absolutePath();
        if (!SameFolder(beside, viewer.ProgramDirectory))
            return beside;
    }
    return QDir::homePath();
}

void RememberDialogFolder(TDialogKind kind, const QString& chosen)
{
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    // For /home/me/a.png this keeps /home/me; a chosen folder is kept itself, since absolutePath
    // would give its parent.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QSettings().setValue(KeyOf(kind), folder);
}
