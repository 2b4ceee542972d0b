#include "ui/SaveFile.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cerrno>

namespace dravolin::ui {
namespace {

constexpr int kPngScale = 2;

}  // namespace

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filter, const QString& suffix) {
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

QByteArray SvgAsPng(const std::string& svg) {
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    QImage image(renderer.defaultSize() * kPngScale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::optional<QString> SaveWhole(const QString& path, const QByteArray& data) {
    // The data goes to a file beside the old one, which takes its place only when all is
    // written. Unbuffered, so that a write that fails (a full disk) fails here: a buffered one
    // fails only as the file closes, and commit() would then put the short file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    errno = 0;
    if (file.write(data) != data.size()) {
        const int error = errno;  // Qt keeps no reason for a short write
        file.cancelWriting();
        return error != 0 ? qt_error_string(error) : file.errorString();
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace dravolin::ui
