// The choices of a picture's size and look, as controls in a dialog's grid: Export Picture's and
// Export Movie's.
#pragma once

#include "viewer/features/export/ScenePictures.h"

#include <QObject>
#include <QSize>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QSpinBox;
class QWidget;

// The size of a picture or a movie's frames, as controls in a dialog's grid (Export Picture's and
// Export Movie's): 1, 2 or 4 times the view as the screen shows it (ratio: the screen's device
// pixels per window pixel), each with the pixels it makes, then 1920 x 1080, 3840 x 2160 and a
// custom size typed in beside the list; a movie's list starts at half the view. Sizes beyond
// MaxPictureSide are not offered.
class TPictureSizeChoice : public QObject {
    Q_OBJECT
public:
    enum class TFor { Picture, Movie };
    TPictureSizeChoice(QWidget* parent, QSize viewSize, double ratio, TFor what);
    void AddTo(QGridLayout& grid); // one row at its end
    // The pixels chosen, put into options.
    void ApplyTo(TPictureOptions& options) const;
    // The picture's size in pixels as chosen.
    QSize Pixels() const;
    QComboBox* Sizes = nullptr;
    QSpinBox* Width = nullptr; // the custom size, shown while it is chosen
    QSpinBox* Height = nullptr;

signals:
    void Changed();

private:
    QSize TimesTheView(double multiple) const;

    QSize ViewSize;
    double Ratio = 1;
};

// The background and the leaving out of the legend, title and caption, as controls in a dialog's
// grid (Export Picture's and Export Movie's).
class TPictureLookChoice : public QObject {
    Q_OBJECT
public:
    explicit TPictureLookChoice(QWidget* parent);
    void AddTo(QGridLayout& grid); // two rows at its end
    TPictureOptions Options() const; // scale 1
    QComboBox* Background = nullptr;
    QCheckBox* Legend = nullptr;
    QCheckBox* Title = nullptr;
    QCheckBox* Caption = nullptr;
};
