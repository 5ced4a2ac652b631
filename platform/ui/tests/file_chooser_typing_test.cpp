#include "platform/ui/file_chooser_typing.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <string>

#include "testing/scratch_folder.h"

namespace ui {
namespace {

struct TypedPath {
    const char* what;
    QFileDialog::AcceptMode accept_mode;
    QFileDialog::FileMode file_mode;
    const char* typed;  // under the folder the chooser shows
    bool name_field_focused;
};

// A whole path typed into the name field, and Return.
const TypedPath kTypedPaths[] = {
    {"a new file through a folder, the focus away while typing", QFileDialog::AcceptSave,
     QFileDialog::AnyFile, "sub/day.pdf", false},
    {"a new file through a folder, the focus in the field", QFileDialog::AcceptSave,
     QFileDialog::AnyFile, "sub/day.pdf", true},
    {"a file to open through a folder, the focus away while typing", QFileDialog::AcceptOpen,
     QFileDialog::ExistingFile, "sub/old.pdf", false},
};

class FileChooserTyping : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        Touch("sub/old.pdf");
        Touch("here.pdf");
    }

    // A chooser on the scratch folder, shown, with the typing rule.
    static void Open(QFileDialog& dialog, const std::string& folder) {
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setDirectory(QString::fromStdString(folder));
        SelectOnlyTypedNames(dialog);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    static QLineEdit* NameField(QFileDialog& dialog) {
        return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }
};

TEST_F(FileChooserTyping, ReturnTakesTheTypedPathWhereverTheFocusWasWhileTyping) {
    for (const TypedPath& row : kTypedPaths) {
        SCOPED_TRACE(row.what);
        QFileDialog dialog;
        dialog.setAcceptMode(row.accept_mode);
        dialog.setFileMode(row.file_mode);
        Open(dialog, root_.string());
        QLineEdit* name = NameField(dialog);
        ASSERT_NE(name, nullptr);
        // Where the keyboard was while the typing went on: the field, or
        // away (on a busy display the completion list takes it for a
        // moment). Offscreen that list would hand the focus straight back
        // to the field as it opens: it stays shut here.
        if (row.name_field_focused) {
            name->setFocus();
        } else {
            name->setCompleter(nullptr);
            dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"))->setFocus();
        }
        const QString typed = QString::fromStdString(At(row.typed));
        QTest::keyClicks(name, typed);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << "the chooser stayed open on "
                                                      << dialog.directory().path().toStdString();
        EXPECT_EQ(dialog.selectedFiles(), QStringList{typed});
    }
}

TEST_F(FileChooserTyping, ATypedNameOfAShownFileStillSelectsIt) {
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    Open(dialog, root_.string());
    QLineEdit* name = NameField(dialog);
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("here.pdf"));
    const QModelIndexList selected =
        dialog.findChild<QListView*>(QStringLiteral("listView"))->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data().toString(), QStringLiteral("here.pdf"));
}

}  // namespace
}  // namespace ui
