// tools/pickfile/drawing_dialog.h - CDrawingFileDialog: Qt's own (non-native) file dialog with
// the drawing header panel and the directory row in its layout, which starts one preview window
// at a time for the selected drawing and ends it again.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFileDialog>
#include <QString>

#include <string>

#include "tools/pickfile/texts.h"

class QLineEdit;
class QPushButton;
class QLabel;
class QGroupBox;

class CDrawingFileDialog : public QFileDialog {
    Q_OBJECT
public:
    /// An open dialog for a non-zero mode, else a save dialog, with the filters of the text.
    CDrawingFileDialog(int mode, const QString& filterText, const C_text_table& texts, QWidget* parent = nullptr);
    /// Ends the preview of the current selection.
    ~CDrawingFileDialog() override;

    /// The start directory becomes the chosen directory; the proposed name and the title. The
    /// proposed name "_" asks for a directory: the folder shown is the choice.
    void setStart(const QString& directory, const QString& name, const QString& title);
    /// True while the dialog asks for a directory.
    bool choosesDirectory() const { return directoryChoice_; }
    /// Ends the preview, then the chosen directory and the name: after OK the chosen file's
    /// path, else the proposed name.
    void takeResult(QString& directory, QString& name) const;

    /// The header fields 1003 to 1007 (paper, scale, comment, last change, creation).
    QString headerField(int number) const;
    QString chosenDirectory() const { return chosen_; }
    /// The control file of the running preview; empty when none runs.
    const std::string& controlFile() const { return control_; }
    /// How many previews were started.
    int previews() const { return counter_; }
    /// The preview programs (tests put their own).
    void setPreviewPrograms(const std::string& recent, const std::string& older) {
        recentPreview_ = recent;
        olderPreview_ = older;
    }

public slots:
    /// The header of the selected file and, for a drawing of version 689 and above, a preview.
    void showDrawingInfo(const QString& path);
    /// The folder changed: the preview of the last selection ends.
    void OnFolderChange();
    /// The folder shown becomes the chosen directory and the current directory; when a
    /// directory is asked for, that is the answer and the dialog ends as confirmed.
    void OnDirectoryButton();
    /// Confirming: a file as the file dialog does; when a directory is asked for, a folder
    /// selected or typed is entered, else the folder shown is the answer (no file need exist).
    void accept() override;

private:
    void endPreview() const;
    void takeShownFolder();

    const C_text_table& texts_;
    QString chosen_;
    QString proposed_;
    bool directoryChoice_ = false;
    mutable std::string control_;
    mutable int controlSlot_ = -1;   ///< the control file among those a stop signal removes
    int counter_ = 0;
    std::string recentPreview_ = "drwpeek", olderPreview_ = "oldpeek";
    QLineEdit* fields_[5] = {};   // 1003 .. 1007
    QLineEdit* directoryField_ = nullptr;
};
