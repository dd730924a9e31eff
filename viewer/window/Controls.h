// The toolbar's 2D controls: thin Qt widgets carrying the names and properties the window's
// handlers use. Qt's own API (setText, text, setVisible, isVisible, setEnabled) stays as it is;
// what Qt lacks (a track bar with a 64-bit float value, a plain colour box, a flow layout) is
// added here. No OpenGL, nothing of galaxies.
#pragma once

#include "scene/AlphaColor.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <vector>

inline constexpr TAlphaColor claLightgray = 0xFFD3D3D3; // a state box: inactive
inline constexpr TAlphaColor claLightblue = 0xFFADD8E6; // a state box: active

class TButton : public QPushButton {
    Q_OBJECT
public:
    TButton(QWidget* parent, const QString& text);
    // Makes the button show an on-off state: pressed and light blue (the state boxes' active
    // colour) while on. A click leaves the state to the owner of what the button switches, who
    // sets it again when the thing has changed.
    void ShowState(bool on);

protected:
    void nextCheckState() override;
};

class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(QWidget* parent, const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
};

class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent);
};

class TProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit TProgressBar(QWidget* parent);
};

// A plain rectangle filled with its Color. Its children are hidden with it (Qt does that for
// child widgets).
class TColorBox : public QWidget {
    Q_OBJECT
public:
    TColorBox(QWidget* parent, TAlphaColor color);
    TAlphaColor Color() const { return BoxColor; }
    void SetColor(TAlphaColor color); // repaints when it differs

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TAlphaColor BoxColor;
};

// A horizontal track bar holding a 64-bit float Value within [Min, Max]. Changed is emitted on
// every change of Value: dragged by the user, set by code, or written by an animation step.
// Setting the value it already has emits nothing.
class TTrackBar : public QWidget {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget* parent);
    double Min() const { return MinValue; }
    double Max() const { return MaxValue; }
    double Value() const { return CurrentValue; }
    void SetRange(double min, double max);
    void SetValue(double value); // clamped into [Min, Max]

signals:
    void Changed();

private:
    QSlider* Slider;
    double MinValue = 0;
    double MaxValue = 10;
    double CurrentValue = 0;
    bool Syncing = false;
};

// A fixed-size group of controls placed by a TFlowLayout.
class TLayout : public QWidget {
    Q_OBJECT
public:
    TLayout(QWidget* parent, int width, int height);
};

// Places its items left to right at their fixed sizes and moves an item that no longer fits onto
// a new row, all rows aligned left.
class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget* parent);
    ~TFlowLayout() override;
    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    int Arrange(const QRect& rect, bool apply) const;
    std::vector<QLayoutItem*> Items;
};
