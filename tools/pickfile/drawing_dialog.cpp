// tools/pickfile/drawing_dialog.cpp - the drawing file dialog and its previews.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/pickfile/drawing_dialog.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

#include <unistd.h>

#include <cstdio>

#include "core/file_stream.h"
#include "core/format.h"
#include "core/platform.h"
#include "core/process.h"
#include "database/drawing_peek.h"
#include "tools/pickfile/preview_place.h"

namespace {

constexpr int first_preview_version = 689;
constexpr int first_recent_preview_version = 901;

QString text_of(const C_text_table& t, const char* key) {
    return QString::fromLatin1(t.get(key).c_str());
}

// The file model's columns: name, size, type, date.
constexpr int type_column = 2;

QString latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

CDrawingFileDialog::CDrawingFileDialog(int mode, const QString& filterText, const C_text_table& texts, QWidget* parent)
    : QFileDialog(parent), texts_(texts) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(mode ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(mode ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList filters;
    for (const std::string& f : name_filters(filterText.toLatin1().toStdString())) filters << latin1(f);
    if (!filters.isEmpty()) setNameFilters(filters);

    // The directory row and the header panel below the dialog's own controls.
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->addWidget(new QLabel(text_of(texts_, "TEXT_DIRECTORY"), panel), 0, 0);
    directoryField_ = new QLineEdit(panel);
    directoryField_->setEnabled(false);
    grid->addWidget(directoryField_, 0, 1);
    auto* directoryButton = new QPushButton(text_of(texts_, "TEXT_BUTTONDIR"), panel);
    directoryButton->setAutoDefault(false);
    grid->addWidget(directoryButton, 0, 2);
    auto* header = new QGroupBox(text_of(texts_, "TEXT_HEADER"), panel);
    auto* rows = new QGridLayout(header);
    const char* labels[5] = {"TEXT_DIN", "TEXT_SCALE", "TEXT_COMMENT", "TEXT_LASTEDIT", "TEXT_GENERATION"};
    for (int i = 0; i < 5; ++i) {
        rows->addWidget(new QLabel(text_of(texts_, labels[i]), header), i, 0);
        fields_[i] = new QLineEdit(header);
        fields_[i]->setReadOnly(true);
        fields_[i]->setObjectName(QString("field%1").arg(1003 + i));
        rows->addWidget(fields_[i], i, 1);
    }
    grid->addWidget(header, 1, 0, 1, 3);
    if (auto* own = qobject_cast<QGridLayout*>(layout())) own->addWidget(panel, own->rowCount(), 0, 1, own->columnCount());

    // Beside the header panel the file list keeps a dozen rows, and the type column is as wide
    // as its widest entry (a drawing's type is "unbekannt").
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
        if (view->objectName() != QStringLiteral("listView") && view->objectName() != QStringLiteral("treeView"))
            continue;
        view->setMinimumHeight(view->fontMetrics().lineSpacing() * 12 + 2 * view->frameWidth());
    }
    if (auto* tree = findChild<QTreeView*>(QStringLiteral("treeView")))
        tree->header()->setSectionResizeMode(type_column, QHeaderView::ResizeToContents);

    connect(directoryButton, &QPushButton::clicked, this, &CDrawingFileDialog::OnDirectoryButton);
    connect(this, &QFileDialog::currentChanged, this, &CDrawingFileDialog::showDrawingInfo);
    connect(this, &QFileDialog::directoryEntered, this, &CDrawingFileDialog::OnFolderChange);
}

CDrawingFileDialog::~CDrawingFileDialog() {
    endPreview();
}

void CDrawingFileDialog::setStart(const QString& directory, const QString& name, const QString& title) {
    chosen_ = directory;
    proposed_ = name;
    directoryChoice_ = name == QStringLiteral("_");
    directoryField_->setText(directory);
    setDirectory(directory);
    if (!name.isEmpty()) selectFile(name);
    setWindowTitle(title);
}

void CDrawingFileDialog::takeResult(QString& directory, QString& name) const {
    endPreview();
    directory = chosen_;
    const QStringList files = selectedFiles();
    name = result() == QDialog::Accepted && !directoryChoice_ && !files.isEmpty() ? QDir::toNativeSeparators(files.first())
                                                                                  : proposed_;
}

QString CDrawingFileDialog::headerField(int number) const {
    return number >= 1003 && number <= 1007 ? fields_[number - 1003]->text() : QString();
}

void CDrawingFileDialog::endPreview() const {
    if (!control_.empty()) remove_file(control_);
    untrack_output_temporary(controlSlot_);
    controlSlot_ = -1;
    control_.clear();
}

void CDrawingFileDialog::OnFolderChange() {
    endPreview();
}

void CDrawingFileDialog::takeShownFolder() {
    QString shown = directory().absolutePath();
    if (shown.toLocal8Bit().size() > 255) shown = QDir::currentPath();
    if (chdir(shown.toLocal8Bit().constData()) == 0) chosen_ = shown;
    directoryField_->setText(chosen_);
}

void CDrawingFileDialog::OnDirectoryButton() {
    takeShownFolder();
    if (directoryChoice_) QDialog::accept();
}

void CDrawingFileDialog::accept() {
    const QStringList files = selectedFiles();
    // A name with a line break cannot go into the answer: refused here, the dialog stays open.
    if (!directoryChoice_ && !files.isEmpty() && breaks_answer_line(files.first().toStdString())) {
        QMessageBox::warning(this, " ", QString::fromLatin1(texts_.get("ERROR_LINEBREAK").c_str()));
        return;
    }
    if (!directoryChoice_) {
        QFileDialog::accept();
        return;
    }
    if (!files.isEmpty()) {
        const QFileInfo picked(files.first());
        if (picked.isDir() && QDir(picked.absoluteFilePath()) != directory()) {
            setDirectory(picked.absoluteFilePath());
            return;
        }
    }
    takeShownFolder();
    QDialog::accept();
}

void CDrawingFileDialog::showDrawingInfo(const QString& path) {
    endPreview();
    if (path.isEmpty()) return;
    const QByteArray native = path.toLocal8Bit();
    if (is_directory(native.constData())) return;
    C_drawing_peek peek;
    if (!peek_drawing_file(native.constData(), peek)) return;
    switch (peek.kind) {
    case C_drawing_peek::text_header:
        fields_[0]->setText(latin1(peek.paper));
        fields_[1]->setText(latin1(peek.scale));
        fields_[2]->setText(latin1(peek.comment));
        fields_[3]->setText(latin1(peek.modified));
        fields_[4]->setText(latin1(peek.created));
        break;
    case C_drawing_peek::old_header:
        fields_[0]->setText(latin1(peek.paper));
        fields_[1]->clear();
        fields_[2]->setText(latin1(peek.comment));
        fields_[3]->setText(latin1(peek.modified));
        fields_[4]->setText(latin1(peek.created));
        return;   // no preview for drawings of the older layout
    case C_drawing_peek::unknown_format:
        fields_[0]->setText(text_of(texts_, "WARNING_UNKNOWNFORMAT"));
        for (int i = 1; i < 5; ++i) fields_[i]->clear();
        return;
    }
    if (peek.version < first_preview_version) return;
    // One control file per preview; the process id keeps two selectors apart.
    ++counter_;
    auto control = exchange_path(format_string("pickfile_ctr_%d_%d.txt", static_cast<int>(getpid()), counter_));
    if (!control.ok()) return;
    // Known to the stop handler before it is made: a stopped selector ends its preview too.
    controlSlot_ = track_output_temporary(control.value());
    std::FILE* f = open_file(control.value(), "wb");
    if (f) std::fprintf(f, "%d", counter_);
    if (!f || std::fclose(f) != 0) {
        remove_file(control.value());
        untrack_output_temporary(controlSlot_);
        controlSlot_ = -1;
        return;
    }
    control_ = control.value();
    const std::string& program = peek.version >= first_recent_preview_version ? recentPreview_ : olderPreview_;
    // The preview stands beside the dialog, never over its buttons.
    const QRect frame = frameGeometry();
    set_child_variable(selector_frame_variable, selector_frame_text({frame.x(), frame.y(), frame.width(), frame.height()}));
    if (start_program(program.c_str(), native.constData(), control_.c_str(), nullptr) < 0)
        std::fprintf(stderr, "pickfile: %s cannot be started (not beside pickfile nor along PATH)\n", program.c_str());
}
