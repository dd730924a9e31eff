// Drawing the scene into an offscreen framebuffer at a multiple of the view's size, and writing it.
#include "viewer/features/export/ExportPicture.h"

#include "catalogue/FileReplacement.h"
#include "viewer/window/ErrorReporting.h"
#include "viewer/features/colouring/GalaxyLooks.h"
#include "viewer/features/shell/MainShell.h"
#include "viewer/features/ruler/RulerLine.h"
#include "viewer/features/selection/SelectionMarks.h"
#include "viewer/window/Nebrivanta.h"
#include "render/SceneRenderer.h"
#include "render/SceneView.h"
#include "viewer/features/opening/ShowSet.h"
#include "viewer/features/labels/TidyLabels.h"
#include "viewer/model/Colouring.h"
#include "viewer/model/Viewer.h"
#include "viewer/features/views/ViewFiles.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageWriter>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>

namespace {

constexpr int ExportScales[] = {1, 2, 4};
// Sizes of their own a picture is often wanted at: a screen's, a projector's, a video's.
constexpr struct {
    QSize Pixels;
    const char* Name;
} CommonPictureSizes[] = {{{1920, 1080}, "Full HD"}, {{3840, 2160}, "4K UHD"}};

[[noreturn]] void Fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

bool Fits(QSize pixels, int limit)
{
    return pixels.width() <= limit && pixels.height() <= limit;
}

} // namespace

TAlphaColor BackgroundColor(TPictureBackground background)
{
    switch (background) {
    case TPictureBackground::White:
        return 0xFFFFFFFF;
    case TPictureBackground::Transparent:
        return 0x00000000;
    case TPictureBackground::Black:
        break;
    }
    return 0xFF000000; // the window's view is black behind the scene
}

TPictureLook PictureLookFor(const TSetScene& scene, const TPictureOptions& options)
{
    const TViewer& viewer = scene.Viewer;
    TPictureLook look;
    look.Background = BackgroundColor(options.Background);
    if (!options.Legend) {
        viewer.ForEachLiveLegendRow(viewer.LegendSpheres, [&look](const TSphere& sphere, int) { look.LeftOut.push_back(&sphere); });
        viewer.ForEachLiveLegendRow(viewer.LegendLabels, [&look](const TText3D& text, int) { look.LeftOut.push_back(&text); });
    }
    if (!options.Title && viewer.TitleText)
        look.LeftOut.push_back(viewer.TitleText.get());
    if (!options.Caption && viewer.GridCaptionText)
        look.LeftOut.push_back(viewer.GridCaptionText.get());
    return look;
}

TPictureFrame PictureFrameFor(QSize viewSize, const TPictureOptions& options)
{
    TPictureFrame frame;
    if (options.Pixels.isEmpty() || viewSize.isEmpty()) {
        frame.LogicalSize = viewSize;
        frame.Scale = options.Scale;
        frame.Pixels = QSize(int(std::lround(viewSize.width() * options.Scale)),
                             int(std::lround(viewSize.height() * options.Scale)));
        return frame;
    }
    // The view fits the picture whole: its window pixels grow (or shrink) by the smaller of the
    // two ratios, and the other side takes the window pixels the picture's shape gives it.
    const QSize pixels = options.Pixels;
    frame.Scale = std::min(double(pixels.width()) / viewSize.width(), double(pixels.height()) / viewSize.height());
    frame.LogicalSize = QSize(std::max(1, int(std::lround(pixels.width() / frame.Scale))),
                              std::max(1, int(std::lround(pixels.height() / frame.Scale))));
    frame.Pixels = pixels;
    return frame;
}

std::unique_ptr<TScenePicture> MakeScenePicture(TSetScene& scene, QSize logicalSize, const TPictureOptions& options,
                                                const TTidyLabelSettings* tidyLabels)
{
    const TPictureFrame frame = PictureFrameFor(logicalSize, options);
    auto picture = std::make_unique<TScenePicture>(frame.LogicalSize, frame.Scale, frame.Pixels);
    picture->SetLook(PictureLookFor(scene, options));
    // Labels tidied in the window's view are tidied in the picture, where the view placed them, settled.
    const auto* form = dynamic_cast<const TForm1*>(&scene);
    if (tidyLabels) {
        picture->SetTidyLabels(*tidyLabels);
    } else if (const TSceneRenderer* view = form && form->Viewport ? form->Viewport->Renderer() : nullptr;
               view && view->TidyLabels()) {
        picture->SetTidyLabels(view->TidyLabelSettings(), &view->LabelPlacement());
    }
    return picture;
}

QImage RenderScenePicture(TSetScene& scene, QSize logicalSize, int scale, const TTidyLabelSettings* tidyLabels)
{
    TPictureOptions options;
    options.Scale = scale;
    return MakeScenePicture(scene, logicalSize, options, tidyLabels)->Draw(scene.Scene, *scene.Camera1);
}

QByteArray PictureFormatFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return "png";
    const QByteArray format = suffix == QStringLiteral("jpeg") ? QByteArray("jpg")
                              : suffix == QStringLiteral("tif") ? QByteArray("tiff")
                                                                : suffix.toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        QStringList known;
        for (const char* name : {"png", "jpg", "bmp", "tiff", "webp"})
            if (QImageWriter::supportedImageFormats().contains(name))
                known.append(QStringLiteral(".") + QLatin1String(name));
        Fail(QStringLiteral("Cannot write the picture \"%1\": pictures of type .%2 cannot be written; "
                            "end the name in %3")
                 .arg(QDir::toNativeSeparators(path), BoundedMessageText(suffix, 20), known.join(QStringLiteral(", "))));
    }
    return format;
}

void WritePicture(const QImage& picture, const QString& path)
{
    const QByteArray format = PictureFormatFor(path);
    // Made in memory first: the file itself is written by the one writer of files, which replaces
    // it whole and says in plain words why it could not (a full disk, a pipe, a folder).
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture))
        Fail(QStringLiteral("Cannot write the picture \"%1\": %2")
                 .arg(QDir::toNativeSeparators(path), writer.errorString()));
    ReplaceFile(QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), std::size_t(bytes.size())),
                "the picture");
}

std::unique_ptr<TSetScene> ShowSetAlone(const QString& setFile, const TSavedView* view, const GalaxyOptions& columns,
                                        const TColouring* colouring, int frameHeight)
{
    auto scene = std::make_unique<TSetScene>();
    scene->FrameHeight = frameHeight;
    TViewer& viewer = scene->Viewer;
    viewer.ProgramDirectory = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    TReadSet read = ReadSet(setFile, viewer.ProgramDirectory, columns);
    ShowReadSet(*scene, read);
    scene->Attach(std::make_unique<TRulerLine>(viewer, *scene));
    scene->Attach(std::make_unique<TSelectionMarks>(viewer, *scene));
    if (view)
        for (const QString& leftOut : ApplyView(*scene, *view))
            std::fprintf(stderr, "nebrivanta: left out of the view: %s\n", qUtf8Printable(leftOut));
    // A colouring given on the command line outranks the view's; none given keeps the view's.
    if (colouring && (!view || !colouring->IsDefault()))
        viewer.SetColouring(*colouring);
    ShowGalaxyLooks(*scene);
    return scene;
}

void ExportSetPicture(const QString& setFile, const QString& output, const TPictureOptions& options, QSize size,
                      bool tidyLabels, const TSavedView* view, const GalaxyOptions& columns,
                      const TColouring* colouring)
{
    PictureFormatFor(output); // an ending that cannot be written is refused before anything is drawn
    // The legend is placed for the picture's height, as a view of that height places it.
    const std::unique_ptr<TSetScene> scene = ShowSetAlone(setFile, view, columns, colouring, size.height());
    const TTidyLabelSettings tidy = TTidyLabels::SettledSettings(scene->Viewer);
    const bool tidied = tidyLabels || (view && view->TidyLabels);
    const auto picture = MakeScenePicture(*scene, size, options, tidied ? &tidy : nullptr);
    WritePicture(picture->Draw(scene->Scene, *scene->Camera1), output);
}

void ExportSetPicture(const QString& setFile, const QString& output, int scale, QSize size, bool tidyLabels,
                      const GalaxyOptions& columns)
{
    TPictureOptions options;
    options.Scale = scale;
    ExportSetPicture(setFile, output, options, size, tidyLabels, nullptr, columns);
}

int ParseExportScale(const QString& text)
{
    bool number = false;
    const int scale = text.toInt(&number);
    if (!number || std::find(std::begin(ExportScales), std::end(ExportScales), scale) == std::end(ExportScales))
        Fail(QStringLiteral("--scale takes 1, 2 or 4, not \"%1\"").arg(text));
    return scale;
}

TPictureBackground ParsePictureBackground(const QString& text)
{
    if (text == QStringLiteral("black"))
        return TPictureBackground::Black;
    if (text == QStringLiteral("white"))
        return TPictureBackground::White;
    if (text == QStringLiteral("transparent"))
        return TPictureBackground::Transparent;
    Fail(QStringLiteral("--background takes black, white or transparent, not \"%1\"").arg(BoundedMessageText(text, 40)));
}

QString ShownSetFolder(const TViewer& viewer)
{
    return viewer.SetFilePath.isEmpty() ? QDir::homePath() : QFileInfo(viewer.SetFilePath).absolutePath();
}

QSize ParseExportSize(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    const QSize size = match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
    if (size.isEmpty() || !Fits(size, MaxPictureSide))
        Fail(QStringLiteral("--size takes WIDTHxHEIGHT in pixels, each 1 to %1, not \"%2\"").arg(MaxPictureSide).arg(text));
    return size;
}

TExportPicture::TExportPicture(TViewer& viewer, TMainShell& shell)
    : QObject(&shell), Viewer(viewer), Shell(shell), Form(shell.Form())
{
    auto* exportPicture = new QAction(QStringLiteral("&Export Picture..."), this);
    exportPicture->setShortcut(Qt::CTRL | Qt::Key_E);
    connect(exportPicture, &QAction::triggered, this, Guarded([this](bool) { AskWhereToExport(); }));
    Shell.AddExport(exportPicture);
}

void TExportPicture::Export(const QString& path, int scale)
{
    TPictureOptions options;
    options.Scale = scale;
    Export(path, options);
}

void TExportPicture::Export(const QString& path, const TPictureOptions& options)
{
    if (Viewer.Busy())
        return;
    PictureFormatFor(path);
    const auto picture = MakeScenePicture(Form, Form.Viewport->FrameSize(), options);
    WritePicture(picture->Draw(Form.Scene, *Form.Camera1), path);
    Shell.ShowStatus(QStringLiteral("Exported %1").arg(QDir::toNativeSeparators(path)), 5000);
}

void TExportPicture::AskWhereToExport()
{
    auto* dialog = new QFileDialog(&Shell, QStringLiteral("Export Picture"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog, so that the choices of the picture can stand in it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(QStringLiteral("PNG pictures (*.png)"));
    dialog->setDefaultSuffix(QStringLiteral("png"));
    // Beside the shown set, where its pictures most likely belong.
    dialog->setDirectory(ShownSetFolder(Viewer));
    // Named after the set, or after a table without its ending ("name.png", not "name.tsv.png").
    if (!Viewer.SetFilePath.isEmpty())
        dialog->selectFile((Viewer.TableOrigin().FromTable() ? QFileInfo(Viewer.SetFilePath).completeBaseName()
                                                             : SetNameOf(Viewer.SetFilePath)) +
                           QStringLiteral(".png"));

    auto* sizes = new TPictureSizeChoice(dialog, Form.Viewport->FrameSize(), Form.Viewport->devicePixelRatioF(),
                                         TPictureSizeChoice::TFor::Picture);
    auto* look = new TPictureLookChoice(dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        sizes->AddTo(*grid);
        look->AddTo(*grid);
    }
    connect(dialog, &QFileDialog::fileSelected, this, Guarded([this, sizes, look](const QString& file) {
                TPictureOptions options = look->Options();
                sizes->ApplyTo(options);
                Export(file, options);
            }));
    dialog->open();
}

TPictureSizeChoice::TPictureSizeChoice(QWidget* parent, QSize viewSize, double ratio, TFor what)
    : QObject(parent), ViewSize(viewSize), Ratio(ratio > 0 ? ratio : 1)
{
    Sizes = new QComboBox(parent);
    Sizes->setObjectName(QStringLiteral("Scale"));
    const auto pixelsText = [](QSize pixels) {
        return QStringLiteral("%1 x %2 pixels").arg(pixels.width()).arg(pixels.height());
    };
    // Each entry's data: the multiple of the view (a double), or the pixels (a QSize); the custom
    // size has none.
    std::vector<double> multiples;
    if (what == TFor::Movie)
        multiples.push_back(0.5);
    multiples.insert(multiples.end(), std::begin(ExportScales), std::end(ExportScales));
    for (const double multiple : multiples) {
        const QSize pixels = TimesTheView(multiple);
        if (!Fits(pixels, MaxPictureSide) || pixels.isEmpty())
            continue;
        const QString times = multiple == 0.5 ? QStringLiteral("\u00BD") : QString::number(multiple);
        Sizes->addItem(QStringLiteral("%1 x the view  (%2)").arg(times, pixelsText(pixels)), multiple);
        if (multiple == 1)
            Sizes->setCurrentIndex(Sizes->count() - 1);
    }
    for (const auto& common : CommonPictureSizes)
        Sizes->addItem(QStringLiteral("%1  (%2)").arg(pixelsText(common.Pixels), QLatin1String(common.Name)),
                       common.Pixels);
    Sizes->addItem(QStringLiteral("Custom size"));
    const QSize shown = Pixels();
    const auto side = [parent](const QString& name, int value) {
        auto* box = new QSpinBox(parent);
        box->setObjectName(name);
        box->setRange(1, MaxPictureSide);
        box->setValue(value);
        box->setSuffix(QStringLiteral(" px"));
        box->setVisible(false);
        return box;
    };
    Width = side(QStringLiteral("CustomWidth"), shown.width());
    Height = side(QStringLiteral("CustomHeight"), shown.height());
    connect(Sizes, &QComboBox::currentIndexChanged, this, [this] {
        const bool custom = !Sizes->currentData().isValid();
        Width->setVisible(custom);
        Height->setVisible(custom);
        emit Changed();
    });
    for (QSpinBox* box : {Width, Height})
        connect(box, &QSpinBox::valueChanged, this, &TPictureSizeChoice::Changed);
}

void TPictureSizeChoice::AddTo(QGridLayout& grid)
{
    QWidget* parent = Sizes->parentWidget();
    auto* row = new QHBoxLayout;
    row->addWidget(Sizes, 1);
    row->addWidget(Width);
    row->addWidget(Height);
    const int at = grid.rowCount();
    grid.addWidget(new QLabel(QStringLiteral("Size:"), parent), at, 0);
    grid.addLayout(row, at, 1);
}

void TPictureSizeChoice::ApplyTo(TPictureOptions& options) const
{
    options.Pixels = Pixels();
}

QSize TPictureSizeChoice::Pixels() const
{
    const QVariant chosen = Sizes->currentData();
    if (chosen.typeId() == QMetaType::QSize)
        return chosen.toSize();
    if (!chosen.isValid())
        return QSize(Width->value(), Height->value());
    return TimesTheView(chosen.toDouble());
}

QSize TPictureSizeChoice::TimesTheView(double multiple) const
{
    // The view's own pixels first, as the screen shows them, so that 2 x is twice as many.
    TPictureOptions options;
    options.Scale = Ratio;
    const QSize pixels = PictureFrameFor(ViewSize, options).Pixels;
    return QSize(int(std::lround(pixels.width() * multiple)), int(std::lround(pixels.height() * multiple)));
}

TPictureLookChoice::TPictureLookChoice(QWidget* parent) : QObject(parent)
{
    Background = new QComboBox(parent);
    Background->setObjectName(QStringLiteral("Background"));
    Background->addItem(QStringLiteral("Black, as the view"), int(TPictureBackground::Black));
    Background->addItem(QStringLiteral("White, for print"), int(TPictureBackground::White));
    Background->addItem(QStringLiteral("Transparent"), int(TPictureBackground::Transparent));
    Legend = new QCheckBox(QStringLiteral("Legend"), parent);
    Legend->setObjectName(QStringLiteral("Legend"));
    Title = new QCheckBox(QStringLiteral("Title"), parent);
    Title->setObjectName(QStringLiteral("Title"));
    Caption = new QCheckBox(QStringLiteral("Caption"), parent);
    Caption->setObjectName(QStringLiteral("Caption"));
    for (QCheckBox* box : {Legend, Title, Caption})
        box->setChecked(true);
}

void TPictureLookChoice::AddTo(QGridLayout& grid)
{
    QWidget* parent = Background->parentWidget();
    int row = grid.rowCount();
    grid.addWidget(new QLabel(QStringLiteral("Background:"), parent), row, 0);
    grid.addWidget(Background, row, 1);
    auto* shown = new QHBoxLayout;
    for (QCheckBox* box : {Legend, Title, Caption})
        shown->addWidget(box);
    shown->addStretch();
    grid.addWidget(new QLabel(QStringLiteral("Show:"), parent), row + 1, 0);
    grid.addLayout(shown, row + 1, 1);
}

TPictureOptions TPictureLookChoice::Options() const
{
    TPictureOptions options;
    options.Background = TPictureBackground(Background->currentData().toInt());
    options.Legend = Legend->isChecked();
    options.Title = Title->isChecked();
    options.Caption = Caption->isChecked();
    return options;
}
