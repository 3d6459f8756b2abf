// tools/pickfile/drwpeek.cpp - drwpeek, the preview window of the file selector: shows the
// picture stored in a drawing while its control file exists.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QBasicTimer>
#include <QFileSystemWatcher>
#include <QImage>
#include <QPainter>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/platform.h"
#include "core/process.h"
#include "database/drawing_peek.h"
#include "tools/pickfile/preview_place.h"
#include "tools/qt_program_start.h"

namespace {

constexpr int poll_ms = 100;
constexpr int preview_width = 315, preview_height = 170;
// Room for a window manager's border and title bar around the preview.
constexpr int frame_allowance = 24;

class PreviewWidget : public QWidget {
public:
    explicit PreviewWidget(const std::string& controlFile) : control_(controlFile) {}

    void setup() {
        // Beside the file selector that started it (its frame comes with the start), else
        // where it always stood.
        setGeometry(885, 290, preview_width, preview_height);
        if (const char* frame = env_text(selector_frame_variable))
            if (const auto selector = parse_selector_frame(frame))
                if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                    const QRect s = screen->availableGeometry();
                    // The window manager's frame of the preview takes room as well.
                    const C_screen_rect at = preview_place(*selector, {s.x(), s.y(), s.width(), s.height()},
                                                           preview_width + frame_allowance,
                                                           preview_height + frame_allowance * 2);
                    move(at.x, at.y);
                }
        image_ = QImage(preview_width, preview_height, QImage::Format_RGB32);
        image_.fill(Qt::white);
        // The poll starts at once, so that a preview that shows nothing ends as well; the
        // watcher ends it as soon as the file goes.
        timer_.start(poll_ms, this);
        watcher_.addPath(QString::fromLocal8Bit(control_.c_str()));
        QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this] { endWhenGone(); });
        endWhenGone();
    }
    /// Loads the bytes as a BMP picture; an invalid picture leaves an empty image.
    void loadPicture(const std::vector<unsigned char>& bytes) {
        QImage picture;
        if (picture.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP")) image_ = picture;
        else image_ = QImage();
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            QPainter p(this);
            if (!image_.isNull()) p.drawImage(0, 0, image_);
            timer_.start(poll_ms, this);
        } else if (e->type() == QEvent::Timer && static_cast<QTimerEvent*>(e)->timerId() == timer_.timerId()) {
            endWhenGone();
            timer_.start(poll_ms, this);
        }
        return QWidget::event(e);
    }

private:
    // Ends the process at once: nothing is written, so nothing waits to be flushed.
    void endWhenGone() {
        if (!file_exists(control_)) _exit(0);
    }

    std::string control_;
    QBasicTimer timer_;
    QImage image_;
    QFileSystemWatcher watcher_;
};

// A word that names a control file: in the exchange folder, or in the form "c:\temp\...".
bool is_control_word(const std::string& word) {
    static const std::string windows = "c:\\temp\\pickfile_ctr";
    if (word.compare(0, windows.size(), windows) == 0) return true;
    auto prefix = exchange_path("pickfile_ctr");
    return prefix.ok() && word.compare(0, prefix.value().size(), prefix.value()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 0;
    std::string drawing = argv[1], control;
    for (int i = 2; i < argc && control.empty(); ++i) {
        if (is_control_word(argv[i])) control = native_path(argv[i]);
        else drawing += std::string(" ") + argv[i];
    }
    // Without a control file nothing would ever end the preview.
    if (control.empty()) return 0;
    QApplication app(argc, argv);
    qt_program_start(app);
    PreviewWidget preview(control);
    preview.setup();
    // The preview never takes the keyboard from the selector (Return still confirms there),
    // and stays above it.
    preview.setAttribute(Qt::WA_ShowWithoutActivating);
    preview.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    preview.winId();
    if (const char* parent = env_text(transient_window_variable))
        if (QWindow* owner = QWindow::fromWinId(static_cast<WId>(std::strtoull(parent, nullptr, 10))))
            if (preview.windowHandle()) preview.windowHandle()->setTransientParent(owner);
    std::vector<unsigned char> bmp;
    if (read_drawing_preview_file(drawing.c_str(), bmp)) {
        preview.loadPicture(bmp);
        preview.update();
        preview.show();
    }
    return app.exec();
}
