// The About window: a fixed-size picture with the program's name and web address over it. It has
// no behaviour of its own beyond showing itself centred on the main window, and closing with Escape
// or a click anywhere on it.
#pragma once

#include "viewer/window/Controls.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

class TForm2 : public QWidget {
    Q_OBJECT
public:
    // mainWindow: the window it is centred on when shown, and which owns it. Made hidden.
    explicit TForm2(QWidget* mainWindow);

    // The background picture, drawn by the program itself: deep sky, stars and a faint spiral.
    static QImage BackgroundPicture(int width, int height);

    QLabel* ImageViewer1 = nullptr; // fills the client area with the background picture
    TLabel* Label1 = nullptr;       // the program's name
    TLabel* Label2 = nullptr;       // the web address

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
