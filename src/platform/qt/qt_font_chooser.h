// The font dialog of the appearance dialog: a face list, bold and italic
// boxes that any face takes (the painter emboldens and slants a face that
// has a single style), a size box that takes fractions such as 10.5, and a
// Japanese sample. Its texts are Qt's own font dialog's, so that they come
// in the user's language with Qt's translations.
#pragma once

#include <QDialog>

#include "runtime/services.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QShowEvent;

namespace hinatama {

// The name the font list gives a stored face: the list names faces in the
// user's language ("IPA Pゴシック" for "IPAPGothic" under a Japanese
// locale). A face this machine lacks, or one listed as stored, keeps its
// name.
QString listed_face(const QString& face);

class FontChooser final : public QDialog {
public:
    explicit FontChooser(const FontChoice& initial, QWidget* parent = nullptr);

    // What the controls hold now; a face or size box left empty or unusable
    // gives the initial value.
    FontChoice choice() const;

    // The sizes the list offers, points.
    static const std::vector<double>& standard_sizes();
    // A size typed in the box: points from 1 to 1638 (what a 16-bit twip
    // count holds), fractions kept; nullopt for anything else.
    static std::optional<double> parse_size(const QString& text);

    QListWidget* faces = nullptr;
    QCheckBox* bold = nullptr;
    QCheckBox* italic = nullptr;
    QLineEdit* size_edit = nullptr;
    QListWidget* sizes = nullptr;
    QLabel* sample = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void update_sample();

    FontChoice initial_;
    const QListWidgetItem* initial_item_ = nullptr;  // the entry of the initial face
};

}  // namespace hinatama
