#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace dravolin::ui {

// Asks where to save: returns the chosen path, empty when the user cancels. `filter` lists
// the kinds of file as QFileDialog takes them; `suffix` goes on a name without one.
using FileChooser =
    std::function<QString(QWidget* parent, const QString& caption, const QString& filter, const QString& suffix)>;

// The save dialog of the platform.
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filter, const QString& suffix);

// An SVG chart as PNG at twice its drawn size, sharp on any screen, on white.
QByteArray SvgAsPng(const std::string& svg);

// Replaces `path` with `data` whole, or leaves it as it was: returns the reason of a failure.
std::optional<QString> SaveWhole(const QString& path, const QByteArray& data);

}  // namespace dravolin::ui
