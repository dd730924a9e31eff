// Recording movies frame by frame, their command-line values and the Export Movie dialog.
#include "viewer/features/export/ExportMovie.h"

#include "render/SceneView.h"
#include "viewer/features/shell/DialogFolders.h"
#include "viewer/features/export/PictureChoices.h"
#include "scene/FloatAnimation.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/model/Viewer.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/window/Nebrivanta.h"
#include "viewer/window/ShownText.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>

#include <QLocale>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>

namespace {

// Carries the message to the caller as UTF-8 in a std::runtime_error. RecordMovie uses it for a
// request whose numbers or background cannot make a movie; a format or size this machine refuses
// goes out as MovieError instead.
[[noreturn]] void Fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// The animations' clock moves only as the movie moves it, for as long as this lives.
struct TClockHeld {
    // Hold and Release are paired by scope, so a return, a cancel or an exception in the middle of
    // a movie still sets the clock going again. Copying is deleted because a copy would release a
    // second time.
    TClockHeld() { TAnimationClock::Instance().Hold(); }
    ~TClockHeld() { TAnimationClock::Instance().Release(); }
    TClockHeld(const TClockHeld&) = delete;
    TClockHeld& operator=(const TClockHeld&) = delete;
};

// The view draws nothing of what the movie does to the scene until the movie ends.
struct TRepaintsHeld {
    // Not owned, and may be null: a scene that is not the window has no view whose repaints need
    // holding.
    TSceneView* View;
    explicit TRepaintsHeld(TSceneView* view) : View(view)
    {
        if (View)
            View->HoldRepaints();
    }
    ~TRepaintsHeld()
    {
        if (View)
            View->ReleaseRepaints();
    }
    TRepaintsHeld(const TRepaintsHeld&) = delete;
    TRepaintsHeld& operator=(const TRepaintsHeld&) = delete;
};

// Starts the animation a movie of a set shown for it asks for (a window's through its button).
void StartMotion(TSetScene& scene, TMovieMotion motion)
{
    // Turntable and Running start nothing here: RecordMovie turns the rig itself for the first,
    // and the second records whatever is already moving.
    switch (motion) {
    case TMovieMotion::Spin:
        scene.StartSpin();
        break;
    case TMovieMotion::Rock:
        scene.StartRock();
        break;
    case TMovieMotion::Zoom:
        scene.StartZoomSweep();
        break;
    case TMovieMotion::Grid:
        scene.StartGridSweep();
        break;
    case TMovieMotion::Turntable:
    case TMovieMotion::Running:
        break;
    }
}

} // namespace

// Returns true once the file is finished and false when the movie was cancelled; a refused request
// or a failure leaves as an exception. The checks come before the clock is held or the scene
// touched, so a refusal changes nothing.
bool RecordMovie(TSetScene& scene, const TMovieRequest& request, const TMovieProgress& progress,
                 const TTidyLabelSettings* tidyLabels)
{
    const int frameCount = request.FrameCount;
    // The count and the rate must both be at least 1, since further down the turntable divides by
    // the one and the clock's step by the other.
    if (frameCount < 1 || frameCount > MostMovieFrames)
        Fail(QStringLiteral("A movie has 1 to %1 frames, not %2").arg(MostMovieFrames).arg(frameCount));
    if (request.FramesPerSecond < 1 || request.FramesPerSecond > MostMovieFramesPerSecond)
        Fail(QStringLiteral("A movie has 1 to %1 frames a second, not %2").arg(MostMovieFramesPerSecond).arg(request.FramesPerSecond));
    const bool transparent = request.Picture.Background == TPictureBackground::Transparent;
    if (transparent && (request.Format == TMovieFormat::Mp4 || request.Format == TMovieFormat::WebM))
        Fail(QStringLiteral("%1 movies cannot be transparent: choose a black or white background, or a GIF or a PNG sequence")
                 .arg(MovieFormatName(request.Format)));
    if (const QString reason = MovieFormatUnavailableReason(request.Format); !reason.isEmpty())
        throw MovieError(reason.toStdString());

    // The size tested is that of the finished picture in pixels, worked out from the logical size
    // and the picture options, not the logical size itself.
    if (const QString refusal = MovieSizeRefusal(request.Format, PictureFrameFor(request.LogicalSize, request.Picture).Pixels);
        !refusal.isEmpty())
        throw MovieError(refusal.toStdString());

    // The order of these locals matters, as they are undone in reverse: the start angle is put
    // back first, while repaints are still held, then the view is released, then the clock, and
    // the picture goes last.
    const auto picture = MakeScenePicture(scene, request.LogicalSize, request.Picture, tidyLabels);
    const TClockHeld clockHeld;
    // Only the window's own scene is a TForm1. For another scene the cast gives null and the guard
    // does nothing.
    const auto* form = dynamic_cast<TForm1*>(&scene);
    const TRepaintsHeld repaintsHeld(form ? form->Viewport : nullptr);
    const bool turntable = request.Motion == TMovieMotion::Turntable;
    const double startAngle = scene.RigValues().RotationY; // degrees
    // Turns the rig about Y as the bar does, the other values kept.
    const auto turnTo = [&scene](double angle) {
        // NaN marks a rig value to be left alone, so only the second value, the angle about Y, is
        // set.
        const double kept = std::nan("");
        scene.SetRigValues({kept, angle, kept, kept, kept});
    };
    // Its destructor runs on every way out of RecordMovie, exceptions included, so a turntable
    // leaves the view at the angle it had. What it captures by reference is declared above it and
    // so outlives it.
    struct TPutBack {
        std::function<void()> PutBack;
        ~TPutBack() { PutBack(); }
    } putBack{[&] {
        if (turntable)
            turnTo(startAngle);
    }};
    // Frame i of a turntable: i / N of a whole turn on from where the view stood.
    const auto pose = [&](int frame) {
        // From 350 degrees with 4 frames the angles are 350, 80, 170 and 260. The last frame stops
        // one step short of the start, so a looping movie does not show the same picture twice
        // running.
        if (turntable)
            turnTo(std::fmod(startAngle + 360.0 * frame / frameCount, 360.0));
    };
    const auto draw = [&] { return picture->Draw(scene.Scene, *scene.Camera1); };
    // Started after the clock is held, so no time passes between the start of the motion and the
    // first frame.
    StartMotion(scene, request.Motion);

    TMovieSettings settings;
    settings.FrameSize = picture->Pixels();
    settings.FramesPerSecond = request.FramesPerSecond;
    settings.FrameCount = frameCount;
    settings.Transparent = transparent;
    // Captured by reference in StillWanted, so the writer can ask whether to go on between frames
    // and the progress shown is the count reached so far.
    int written = 0;
    if (progress)
        settings.StillWanted = [&] { return progress(written, frameCount); };
    try {
        const std::unique_ptr<TMovieWriter> writer = TMovieWriter::Open(request.Path, request.Format, settings);
        for (int frame = 0; frame < frameCount; ++frame) {
            // Pose, draw, then advance: frame 0 shows the scene before any time has passed, and
            // frame i shows it i / FramesPerSecond seconds on, so at 25 frames a second frame 50
            // is at 2 seconds however long the drawing took.
            pose(frame);
            writer->AddFrame(draw());
            written = frame + 1;
            // A turntable leaves the clock standing, so an animation that happens to be running
            // does not mix with the turn.
            if (!turntable)
                TAnimationClock::Instance().Advance(1.0 / request.FramesPerSecond);
            // Asked after the last frame too, so a cancel that arrives then still ends the movie
            // before Finish.
            if (progress && !progress(written, frameCount))
                return false; // the writer goes, and what it wrote with it
        }
        writer->Finish();
    } catch (const MovieCancelled&) {
        // A cancel noticed inside the writer ends as the same false as one noticed in the loop.
        // Other exceptions pass on to the caller, after the guards above have undone their work.
        return false;
    }
    return true;
}

// Measures instead of calculating: draws the scene as it stands, writes it as a GIF of one frame
// in a temporary folder and returns the file's size. Gives 0 when the folder cannot be made.
qint64 GifFrameBytes(TSetScene& scene, QSize logicalSize, const TPictureOptions& options)
{
    const auto picture = MakeScenePicture(scene, logicalSize, options);
    const QImage frame = picture->Draw(scene.Scene, *scene.Camera1);
    const QTemporaryDir folder;
    if (!folder.isValid())
        return 0;
    const QString path = folder.filePath(QStringLiteral("frame.gif"));
    TMovieSettings settings;
    settings.FrameSize = frame.size();
    settings.FrameCount = 1;
    settings.Transparent = options.Background == TPictureBackground::Transparent;
    // Declared after the folder, so the writer is destroyed before the folder and its file are
    // removed.
    const std::unique_ptr<TMovieWriter> writer = TMovieWriter::Open(path, TMovieFormat::Gif, settings);
    writer->AddFrame(frame);
    writer->Finish();
    // Read only after Finish, when the file is complete.
    return QFileInfo(path).size();
}

TExportMovie::TExportMovie(TViewer& viewer, TMainShell& shell)
    : QObject(&shell), Viewer(viewer), Shell(shell), Form(shell.Form())
{
    auto* exportMovie = new QAction(QStringLiteral("Export &Movie..."), this);
    connect(exportMovie, &QAction::triggered, this, Guarded([this](bool) { AskWhatToRecord(); }));
    Shell.AddExport(exportMovie);
    // A movie needs a shown set and a viewer that is not busy. The three signals below cover each
    // change of that state, and the direct call at the end sets the state to begin with.
    const auto update = [this, exportMovie] { exportMovie->setEnabled(!Viewer.Busy() && Viewer.TitleText != nullptr); };
    connect(&Viewer, &TViewer::SetShown, this, update);
    connect(&Viewer, &TViewer::SetFreed, this, update);
    connect(&Viewer, &TViewer::BusyChanged, this, update);
    update();
}

// Returns false when the viewer is busy or the user cancels. An exception from RecordMovie passes
// straight through, and the status bar then gets no message.
bool TExportMovie::Export(const TMovieRequest& request)
{
    if (Viewer.Busy())
        return false;
    QProgressDialog dialog(QString(), QStringLiteral("Cancel"), 0, request.FrameCount, &Shell);
    // It names the file: plain text, whatever the name holds.
    auto* label = new QLabel(&dialog);
    label->setTextFormat(Qt::PlainText);
    dialog.setLabel(label);
    dialog.setLabelText(QStringLiteral("Recording %1...").arg(Isolated(ShownName(QFileInfo(request.Path).fileName(), 80))));
    dialog.setWindowTitle(QStringLiteral("Export Movie"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    // The last frame sets the bar to its maximum before the writer has finished. With these on,
    // the dialog would reset and close itself at that moment.
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setValue(0);
    const bool made = RecordMovie(Form, request, [&dialog](int done, int) {
        dialog.setValue(done);
        // Cancel among the events, also while the count stands still (the encoder is waited for).
        QCoreApplication::processEvents();
        return !dialog.wasCanceled();
    });
    Shell.ShowStatus(made ? QStringLiteral("Exported %1").arg(QDir::toNativeSeparators(request.Path))
                          : QStringLiteral("The movie was cancelled; nothing was written"),
                     5000);
    return made;
}

// Builds the dialog and returns while it is still open, so the lambdas below copy the widget
// pointers and must not refer to locals of this call. The dialog owns the widgets and deletes
// itself on closing.
void TExportMovie::AskWhatToRecord()
{
    auto* dialog = new QDialog(&Shell);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Export Movie"));
    auto* grid = new QGridLayout(dialog);
    int row = 0;

    auto* turntable = new QRadioButton(QStringLiteral("Turntable: one whole turn"), dialog);
    turntable->setObjectName(QStringLiteral("Turntable"));
    auto* running = new QRadioButton(QStringLiteral("The running animation"), dialog);
    running->setObjectName(QStringLiteral("Running"));
    // Read once, as the dialog is built, so an animation started or stopped later does not change
    // what is offered.
    const bool animating = Viewer.SpinYRunning || Viewer.RockXRunning || Viewer.ZoomSweepRunning || Viewer.GridSweepRunning;
    running->setEnabled(animating);
    if (!animating)
        running->setToolTip(QStringLiteral("Start the spin, the rock or a sweep first"));
    turntable->setChecked(true);
    grid->addWidget(new QLabel(QStringLiteral("Motion:"), dialog), row, 0);
    grid->addWidget(turntable, row++, 1);
    grid->addWidget(running, row++, 1);

    auto* seconds = new QDoubleSpinBox(dialog);
    seconds->setObjectName(QStringLiteral("Seconds"));
    seconds->setRange(0.5, 600);
    seconds->setDecimals(1);
    seconds->setValue(10);
    seconds->setSuffix(QStringLiteral(" s"));
    grid->addWidget(new QLabel(QStringLiteral("Duration:"), dialog), row, 0);
    grid->addWidget(seconds, row++, 1);

    // A GIF has rates of its own, fewer frames a second keeping it small; one list shows at a time.
    const auto rateChoice = [dialog](const QString& name, std::span<const int> offered, int chosen) {
        auto* rates = new QComboBox(dialog);
        rates->setObjectName(name);
        for (const int rate : offered)
            rates->addItem(QStringLiteral("%1 frames a second").arg(rate), rate);
        // The chosen rate must be among those offered: findData gives -1 for one that is not,
        // which leaves the list with nothing selected and a rate of 0.
        rates->setCurrentIndex(rates->findData(chosen));
        return rates;
    };
    QComboBox* rates = rateChoice(QStringLiteral("FramesPerSecond"), FrameRates, FrameRates[0]);
    QComboBox* gifRates = rateChoice(QStringLiteral("GifFramesPerSecond"), GifFrameRates, 15);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(rates);
    rateRow->addWidget(gifRates);
    grid->addWidget(new QLabel(QStringLiteral("Frame rate:"), dialog), row, 0);
    grid->addLayout(rateRow, row++, 1);

    auto* sizes = new TPictureSizeChoice(dialog, Form.Viewport->FrameSize(), Form.Viewport->devicePixelRatioF(),
                                         TPictureSizeChoice::TFor::Movie);
    sizes->AddTo(*grid);
    // The size choice adds rows of its own, so the next free row is read back from the grid.
    row = grid->rowCount();

    // Formats that need a program this machine lacks are shown, disabled, with the reason.
    auto* formats = new QComboBox(dialog);
    formats->setObjectName(QStringLiteral("Format"));
    // A combo box's default model is a QStandardItemModel, which is what lets a single entry be
    // disabled.
    auto* formatItems = qobject_cast<QStandardItemModel*>(formats->model());
    for (const TMovieFormat format : {TMovieFormat::Mp4, TMovieFormat::WebM, TMovieFormat::Gif, TMovieFormat::PngSequence}) {
        const QString reason = MovieFormatUnavailableReason(format);
        formats->addItem(MovieFormatName(format) + (reason.isEmpty() ? QString() : QStringLiteral(" (unavailable)")),
                         int(format));
        const int index = formats->count() - 1;
        if (!reason.isEmpty()) {
            formatItems->item(index)->setEnabled(false);
            formats->setItemData(index, reason, Qt::ToolTipRole);
        }
    }
    // Takes the first format that can be used, in the order listed: with MP4 and WebM both
    // unavailable, the GIF is chosen.
    for (int index = 0; index < formats->count(); ++index)
        if (formatItems->item(index)->isEnabled()) {
            formats->setCurrentIndex(index);
            break;
        }
    auto* reasons = new QLabel(dialog);
    reasons->setObjectName(QStringLiteral("Unavailable"));
    reasons->setWordWrap(true);
    // Only the MP4's reason is written out in the dialog; the other formats give theirs as a
    // tooltip on their entry.
    const QString mp4Reason = MovieFormatUnavailableReason(TMovieFormat::Mp4);
    reasons->setText(mp4Reason);
    reasons->setVisible(!mp4Reason.isEmpty());
    grid->addWidget(new QLabel(QStringLiteral("Format:"), dialog), row, 0);
    grid->addWidget(formats, row++, 1);
    grid->addWidget(reasons, row++, 1);

    auto* look = new TPictureLookChoice(dialog);
    look->AddTo(*grid);
    row = grid->rowCount();

    // What a GIF will weigh: one frame of the view drawn at the size chosen and written as a GIF,
    // times the frames (a GIF keeps every frame whole).
    auto* estimate = new QLabel(dialog);
    estimate->setObjectName(QStringLiteral("GifEstimate"));
    estimate->setTextFormat(Qt::PlainText);
    grid->addWidget(estimate, row++, 1);
    const auto gifChosen = [formats] { return TMovieFormat(formats->currentData().toInt()) == TMovieFormat::Gif; };
    // Reads whichever rate list belongs to the chosen format; the hidden one keeps its own choice
    // for when the format changes back.
    const auto framesPerSecond = [=] { return (gifChosen() ? gifRates : rates)->currentData().toInt(); };
    // 10 seconds at 15 frames a second is 150 frames; 2.5 seconds is 37.5, rounded to 38. There is
    // at least one frame.
    const auto frameCount = [=] { return std::max(1, int(std::lround(seconds->value() * framesPerSecond()))); };
    const auto pictureOptions = [=] {
        TPictureOptions options = look->Options();
        sizes->ApplyTo(options);
        return options;
    };
    // Measured bytes of one frame by picture width and height. It is shared because showChoices is
    // copied into the connections, and all the copies must use the same map.
    auto frameBytes = std::make_shared<std::map<std::pair<int, int>, qint64>>();
    const auto showChoices = Guarded([=, this] {
        const bool gif = gifChosen();
        rates->setVisible(!gif);
        gifRates->setVisible(gif);
        estimate->setVisible(gif);
        if (!gif)
            return;
        const TPictureOptions options = pictureOptions();
        const QSize pixels = sizes->Pixels();
        const auto key = std::pair(pixels.width(), pixels.height());
        // Drawing and encoding a frame is the slow part, so it is done once for a size; a new
        // duration or rate only multiplies the stored figure.
        if (!frameBytes->count(key))
            (*frameBytes)[key] = GifFrameBytes(Form, Form.Viewport->FrameSize(), options);
        const double bytes = double(frameBytes->at(key)) * frameCount();
        // Rounded to suit an estimate: 2,000 bytes times 150 frames reads 300 kB, 42,000 times 150
        // reads 6.3 MB with two digits, and 84,200 times 150 reads 12.6 MB with three.
        const QString weight = bytes < 1e6 ? QStringLiteral("%1 kB").arg(std::max(1.0, std::round(bytes / 1e3)))
                                           : QStringLiteral("%1 MB").arg(QLocale::c().toString(
                                                 bytes / 1e6, 'g', bytes < 1e7 ? 2 : 3));
        estimate->setText(QStringLiteral("About %1: %2 frames of %3 x %4 pixels")
                              .arg(weight)
                              .arg(frameCount())
                              .arg(pixels.width())
                              .arg(pixels.height()));
    });
    // Drops the values the signals carry, since showChoices reads everything afresh from the
    // widgets.
    const auto show = [showChoices] { showChoices(); };
    // The list of ordinary rates is not connected: it shows only for formats that have no
    // estimate.
    connect(formats, &QComboBox::currentIndexChanged, dialog, show);
    connect(gifRates, &QComboBox::currentIndexChanged, dialog, show);
    connect(seconds, &QDoubleSpinBox::valueChanged, dialog, show);
    connect(sizes, &TPictureSizeChoice::Changed, dialog, show);
    showChoices();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    buttons->addButton(QStringLiteral("Record..."), QDialogButtonBox::AcceptRole);
    grid->addWidget(buttons, row, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Accepting is not wired to closing the dialog. A refused size or a cancelled file dialog
    // leaves it open with its choices kept, and it closes only once the request is complete.
    connect(buttons, &QDialogButtonBox::accepted, this, Guarded([=, this] {
                TMovieRequest request;
                request.Format = TMovieFormat(formats->currentData().toInt());
                request.FramesPerSecond = framesPerSecond();
                request.FrameCount = frameCount();
                request.Motion = turntable->isChecked() ? TMovieMotion::Turntable : TMovieMotion::Running;
                // Read at the press of the button, so a window resized since the dialog opened is
                // recorded at its present size.
                request.LogicalSize = Form.Viewport->FrameSize();
                request.Picture = pictureOptions();
                // Refused before a name is asked for.
                if (const QString refusal = MovieSizeRefusal(request.Format, PictureFrameFor(request.LogicalSize, request.Picture).Pixels);
                    !refusal.isEmpty())
                    throw MovieError(refusal.toStdString());
                const QString folder = DialogFolder(TDialogKind::Movies, Viewer);
                const QString name = folder + QLatin1Char('/') + SetNameOf(Viewer.SetFilePath);
                if (request.Format == TMovieFormat::PngSequence) {
                    const QString parent = QFileDialog::getExistingDirectory(dialog, QStringLiteral("Folder for the frames"), folder);
                    if (parent.isEmpty())
                        return;
                    RememberDialogFolder(TDialogKind::Movies, parent);
                    // The closing slash makes this a folder inside the one picked: a set named A
                    // recorded into Movies goes to "Movies/A frames/".
                    request.Path = parent + QLatin1Char('/') + SetNameOf(Viewer.SetFilePath) + QStringLiteral(" frames/");
                } else {
                    const QString suffix = request.Format == TMovieFormat::Mp4    ? QStringLiteral("mp4")
                                           : request.Format == TMovieFormat::WebM ? QStringLiteral("webm")
                                                                                  : QStringLiteral("gif");
                    request.Path = QFileDialog::getSaveFileName(dialog, QStringLiteral("Export Movie"),
                                                                name + QLatin1Char('.') + suffix,
                                                                QStringLiteral("Movies (*.%1)").arg(suffix));
                    if (request.Path.isEmpty())
                        return;
                    RememberDialogFolder(TDialogKind::Movies, request.Path);
                    // The format decides the suffix, whatever was typed: for a GIF "spin.v2"
                    // becomes "spin.v2.gif", while "spin.GIF" stays as it is.
                    if (QFileInfo(request.Path).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
                        request.Path += QLatin1Char('.') + suffix;
                }
                // Closed before recording begins, so the progress dialog takes its place. The
                // request holds copies of all the choices, and Export needs nothing more from this
                // dialog.
                dialog->accept();
                Export(request);
            }));
    dialog->open();
}
