// The main window as the program makes it, inside its shell with every feature attached, over a
// fixture program directory; and the small waits the feature tests share.
#pragma once

#include "viewer/features/export/ExportPicture.h"
#include "viewer/features/shell/Features.h"
#include "viewer/features/opening/FollowSet.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/features/opening/OpenSets.h"
#include "viewer/features/input/ViewInput.h"
#include "viewer/model/Viewer.h"
#include "tests/fixtures/SetFileText.h"
#include "tests/fixtures/ShownErrorMessages.h"

#include <QStatusBar>
#include <QTest>

#include <memory>

// How much of the screen a test needs: none, the window shown, or shown and active (its shortcuts
// take keys).
enum class TWindowShown { No, Shown, Active };

class TFeatureWindow {
public:
    // setFiles: started as with set files on the command line (without the list when there is
    // none). Shown only where a test needs the screen.
    explicit TFeatureWindow(const FixtureDirectory& program, bool setFiles = false, bool shown = false)
        : Viewer(std::make_unique<TViewer>()),
          Shell(std::make_unique<TMainShell>(MakeMainWindow(*Viewer, setFiles, program.Path()))),
          Features(AttachFeatures(*Shell))
    {
        Show(shown ? TWindowShown::Shown : TWindowShown::No);
    }

    // Started over program with set written into it as name, the one set its list names.
    TFeatureWindow(const FixtureDirectory& program, const QString& name, const FixtureSet& set,
                   TWindowShown shown = TWindowShown::No)
        : TFeatureWindow(ListingOnly(program, name, set))
    {
        Show(shown);
    }

    TForm1& Form() const { return Shell->Form(); }
    QString Status() const { return Shell->statusBar()->currentMessage(); }

    std::unique_ptr<TViewer> Viewer; // the run's model: outlives the window
    std::unique_ptr<TMainShell> Shell;
    TFeatures Features;

private:
    static const FixtureDirectory& ListingOnly(const FixtureDirectory& program, const QString& name,
                                               const FixtureSet& set)
    {
        program.WriteSet(name, set);
        program.WriteList({name});
        return program;
    }

    void Show(TWindowShown shown)
    {
        if (shown == TWindowShown::No)
            return;
        Shell->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Shell.get()));
        if (shown == TWindowShown::Active) {
            Shell->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(Shell.get()));
        }
    }
};

// Where a galaxy's sphere centre shows in the projected frame.
inline QPointF GalaxyShownAt(const TFeatureWindow& window, int galaxy)
{
    const TPoint3D at = window.Viewer->GalaxySpheres[galaxy]->Position.Point();
    const auto shown =
        window.Form().Camera1->ProjectToWindow(QVector3D(at.X, at.Y, at.Z), ViewFrameSize(window.Form()));
    EXPECT_TRUE(shown);
    return shown ? QPointF(shown->x(), shown->y()) : QPointF();
}

// A box around the galaxies' shown centres, margin pixels wider.
inline QRectF BoxAroundGalaxies(const TFeatureWindow& window, std::initializer_list<int> galaxies, double margin)
{
    QRectF box;
    for (const int galaxy : galaxies) {
        const QRectF point(GalaxyShownAt(window, galaxy), QSizeF(0.01, 0.01));
        box = box.isNull() ? point : box.united(point);
    }
    return box.adjusted(-margin, -margin, margin, margin);
}

// The texts of the selector's entries, in order.
inline QStringList SelectorEntries(const TForm1& form)
{
    QStringList entries;
    for (int index = 0; index < form.CBxGalaxySet->count(); ++index)
        entries.append(form.CBxGalaxySet->itemText(index));
    return entries;
}

// The line of the first galaxy's declination in a fixture set without a legend: 22 header lines,
// then "Galaxy", its name and its right ascension.
constexpr int FirstDeclinationLine = 26;

// A set file's text with its first declination made a word, which the reader refuses on that line.
// A text without a galaxy fails the test that asked, rather than breaking something else.
inline QByteArray WithBrokenDeclination(const QByteArray& text)
{
    const QByteArray label = "\nSecond angle:";
    const qsizetype line = text.indexOf(label) + 1;
    if (line == 0) {
        ADD_FAILURE() << "no declination line to break in the set file text";
        return text;
    }
    const qsizetype end = text.indexOf('\n', line);
    return text.left(line + 29) + "north" + (end < 0 ? QByteArray() : text.mid(end));
}
