// The About window and its background picture.
#include "viewer/window/About.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <numbers>
#include <random>

namespace {

// The label rectangles in the constructor are laid out by hand for this 400 x 300 client area, so
// a new size needs new rectangles too.
constexpr int ClientWidth = 400; // pixels
constexpr int ClientHeight = 300;

// Font and palette are changed on copies and set back, which keeps the label's other settings. The
// parent widget owns the label.
TLabel* TitleLabel(QWidget* parent, const QString& text, int pixelSize, QRect place)
{
    auto* label = new TLabel(parent, text, Qt::AlignHCenter | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setGeometry(place);
    return label;
}

} // namespace

TForm2::TForm2(QWidget* mainWindow)
    : QWidget(mainWindow,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(ClientWidth, ClientHeight);
    // Closing the main window ends the program even while this one is shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    // Created before the two titles: siblings made later stack above it, so the picture stays
    // behind the text.
    ImageViewer1 = new QLabel(this);
    ImageViewer1->setGeometry(0, 0, ClientWidth, ClientHeight);
    ImageViewer1->setPixmap(QPixmap::fromImage(BackgroundPicture(ClientWidth, ClientHeight)));

    Label1 = TitleLabel(this, QStringLiteral("Nebrivanta"), 50, QRect(16, 16, 369, 137));
    Label2 = TitleLabel(this, QStringLiteral("nebrivanta.example"), 30, QRect(32, 167, 337, 49));
    hide();
}

void TForm2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centred anew at every show, since the main window may have moved. Both sides use frame
    // geometry, because move() places the frame's corner, not the client area's.
    if (const QWidget* mainWindow = parentWidget()) {
        QRect place = frameGeometry();
        place.moveCenter(mainWindow->frameGeometry().center());
        move(place.topLeft());
    }
    // Takes the keys, so that Escape reaches it.
    activateWindow();
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm2::mousePressEvent(QMouseEvent* event)
{
    hide();
    event->accept();
}

QImage TForm2::BackgroundPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // At 400 x 300 the centre is (280, 225) and the radius 400; the farthest corner is about 359
    // away, so the last colour is never quite reached.
    QRadialGradient sky(QPointF(width * 0.7, height * 0.75), std::max(width, height));
    sky.setColorAt(0, QColor(28, 24, 64));
    sky.setColorAt(0.6, QColor(8, 10, 30));
    sky.setColorAt(1, QColor(2, 2, 8));
    painter.fillRect(picture.rect(), sky);

    // A fixed seed: the picture is the same on every run.
    std::mt19937 random(6801);
    // Stars and spiral draw from one sequence: another star count also shifts the scatter of the
    // arms.
    std::uniform_real_distribution<double> unit(0, 1);
    painter.setPen(Qt::NoPen);
    for (int star = 0; star < 260; ++star) {
        const QPointF place(unit(random) * width, unit(random) * height);
        const double brightness = unit(random);
        // Squaring keeps most stars small: brightness 0.5 gives radius 0.675, and the limit 1
        // gives 1.5.
        const double radius = 0.4 + 1.1 * brightness * brightness;
        painter.setBrush(QColor(200 + int(55 * brightness), 200 + int(40 * brightness), 255,
                                90 + int(165 * brightness)));
        painter.drawEllipse(place, radius, radius);
    }

    // A faint two-armed spiral seen at a slant, low on the right, under the web address.
    const QPointF centre(width * 0.76, height * 0.8);
    // Points go through these in reverse: flattened, then tilted, then moved to the centre.
    // Scaling after the tilt would skew the spiral.
    painter.translate(centre);
    painter.rotate(-18);
    painter.scale(1, 0.45);
    for (int arm = 0; arm < 2; ++arm) {
        for (int dot = 0; dot < 420; ++dot) {
            const double t = dot / 420.0;
            // Each arm winds 1.6 turns, the second starting half a turn on. At dot 210, t is 0.5:
            // radius 46, scatter up to 2.5 each way, alpha 45.
            const double angle = arm * std::numbers::pi + t * 3.2 * std::numbers::pi;
            const double radius = 6 + 80 * t;
            const QPointF place(radius * std::cos(angle) + (unit(random) - 0.5) * 10 * t,
                                radius * std::sin(angle) + (unit(random) - 0.5) * 10 * t);
            painter.setBrush(QColor(170, 190, 255, int(70 * (1 - t)) + 10));
            painter.drawEllipse(place, 2.2, 2.2);
        }
    }
    // The gradient fades to alpha 0 at the ellipse's own radius, so the core shows no edge.
    QRadialGradient core(QPointF(0, 0), 26);
    core.setColorAt(0, QColor(255, 240, 210, 230));
    core.setColorAt(1, QColor(255, 220, 180, 0));
    painter.setBrush(core);
    painter.drawEllipse(QPointF(0, 0), 26, 26);
    return picture;
}
