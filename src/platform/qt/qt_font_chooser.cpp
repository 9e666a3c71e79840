/*
 * Lets the user pick a face, a style and a size, and shows the result in a sample. The constructor
 * fills the controls from the initial choice and only then connects them; later changes lead to
 * update_sample, which reads the controls back through choice(). The size box and the size list
 * follow each other through their signals, with tests that keep one from overwriting the other.
 * The stored face name is kept until a different entry is picked, even where the list shows that
 * face under another name.
 */
#include "platform/qt/qt_font_chooser.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

#include "runtime/numbers.h"
#include "platform/x11/qt_dialog_hints.h"
#include "platform/qt/qt_services.h"

namespace hinatama {

namespace {

// Context and text must match Qt's own source strings exactly, ampersands included; where no
// translation is found, translate returns the text as given.
QString qt_text(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

// Kana, kanji and Latin, so that the user sees the face write Japanese.
const char* const kSampleText = "あいうえお アイウエオ 日本語 AaBbYyZz 123";

}  // namespace

const std::vector<double>& FontChooser::standard_sizes() {
    static const std::vector<double> sizes{6, 7, 8, 9, 10, 10.5, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

std::optional<double> FontChooser::parse_size(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,4}(\\.\\d*)?|\\.\\d+)\\s*$"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double points = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(points) || points < 1 || points > 1638) return std::nullopt;
    return points;
}

namespace {

QStringList listed_families() {
    QStringList families;
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family)) families.push_back(family);
    return families;
}

// Resolves an alias through QFontInfo. The hasFamily test comes first because QFontInfo reports
// the font actually matched, which for a face not installed would be some substitute. A resolved
// name that is not in the list is dropped for the same reason, and the given name is returned.
QString listed_in(const QStringList& families, const QString& face) {
    if (face.isEmpty() || families.contains(face) || !QFontDatabase::hasFamily(face)) return face;
    const QString resolved = QFontInfo(QFont(face)).family();
    return families.contains(resolved) ? resolved : face;
}

}  // namespace

QString listed_face(const QString& face) { return listed_in(listed_families(), face); }

FontChooser::FontChooser(const FontChoice& initial, QWidget* parent) : QDialog(parent), initial_(initial) {
    setWindowTitle(qt_text("QFontDialog", "Select Font"));
    setSizeGripEnabled(false);

    faces = new QListWidget(this);
    QStringList families = listed_families();
    // The face as stored may be another name of a listed face (the list
    // names faces in the user's language: "IPAゴシック" for "IPAGothic"):
    // that entry stands for it. A face this machine lacks stays on offer.
    // Either way, leaving it alone keeps the stored name.
    const QString initial_face = QString::fromStdString(initial.name);
    const QString shown_face = listed_in(families, initial_face);
    // When nothing was resolved, shown_face is initial_face itself, so the entry added here is the
    // one findItems looks up next.
    if (!initial_face.isEmpty() && !families.contains(shown_face)) families.prepend(initial_face);
    faces->addItems(families);
    if (const auto found = faces->findItems(shown_face, Qt::MatchExactly); !found.isEmpty()) {
        faces->setCurrentItem(found.front());
        initial_item_ = found.front();
    }

    bold = new QCheckBox(qt_text("QFontDatabase", "Bold"), this);
    italic = new QCheckBox(qt_text("QFontDatabase", "Italic"), this);
    bold->setChecked(initial.bold);
    italic->setChecked(initial.italic);

    size_edit = new QLineEdit(this);
    // Digits and one point: a locale's decimal comma would be taken for
    // nothing else, and 10.5 is typed as written.
    size_edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,4}(\\.\\d{0,2})?")), size_edit));
    size_edit->setText(QString::fromStdString(number_text(initial.size)));
    sizes = new QListWidget(this);
    // The box and the list both get their text from number_text, so equal sizes have equal text
    // and the exact text matches work.
    for (double s : standard_sizes()) sizes->addItem(QString::fromStdString(number_text(s)));
    if (const auto found = sizes->findItems(size_edit->text(), Qt::MatchExactly); !found.isEmpty())
        sizes->setCurrentItem(found.front());

    // The ampersand in a label makes a shortcut key that moves the focus to the label's buddy; the
    // style label leads to the bold box.
    auto* face_label = new QLabel(qt_text("QFontDialog", "&Font"), this);
    face_label->setBuddy(faces);
    auto* style_label = new QLabel(qt_text("QFontDialog", "Font st&yle"), this);
    style_label->setBuddy(bold);
    auto* size_label = new QLabel(qt_text("QFontDialog", "&Size"), this);
    size_label->setBuddy(size_edit);

    auto* sample_box = new QGroupBox(qt_text("QFontDialog", "Sample"), this);
    sample = new QLabel(QString::fromUtf8(kSampleText), sample_box);
    sample->setAlignment(Qt::AlignCenter);
    sample->setMinimumHeight(72);
    auto* sample_layout = new QVBoxLayout(sample_box);
    sample_layout->addWidget(sample);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(face_label, 0, 0);
    grid->addWidget(faces, 1, 0, 3, 1);
    grid->addWidget(style_label, 0, 1);
    grid->addWidget(bold, 1, 1);
    grid->addWidget(italic, 2, 1, Qt::AlignTop);
    grid->addWidget(size_label, 0, 2);
    grid->addWidget(size_edit, 1, 2);
    grid->addWidget(sizes, 2, 2, 2, 1);
    grid->addWidget(sample_box, 4, 0, 1, 3);
    grid->addWidget(buttons, 5, 0, 1, 3);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    faces->setMinimumWidth(220);
    sizes->setMaximumWidth(90);
    size_edit->setMaximumWidth(90);

    // Each call puts the second widget right after the first, so the pairs must be given in the
    // order of the chain.
    setTabOrder(faces, bold);
    setTabOrder(bold, italic);
    setTabOrder(italic, size_edit);
    setTabOrder(size_edit, sizes);
    setTabOrder(sizes, buttons);
    faces->setFocus();

    // Connected after the controls are filled, so filling them does not set off the slots; the
    // call at the end draws the first sample.
    connect(faces, &QListWidget::currentTextChanged, this, [this] { update_sample(); });
    connect(bold, &QCheckBox::toggled, this, [this] { update_sample(); });
    connect(italic, &QCheckBox::toggled, this, [this] { update_sample(); });
    connect(sizes, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        // When the box holds an unlisted size its slot clears the list's current item, which
        // arrives here as an empty text; without the first test that would wipe what is being
        // typed. The second test spares the box a setText, which would move its cursor to the end.
        if (!text.isEmpty() && text != size_edit->text()) size_edit->setText(text);
    });
    connect(size_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Matches text, not value. Typing 12 passes through "1", which is not listed and clears
        // the selection, then "12", which selects its entry; "12.0" selects nothing although
        // parse_size reads it as 12.
        const auto found = sizes->findItems(text, Qt::MatchExactly);
        if (!found.isEmpty()) sizes->setCurrentItem(found.front());
        else sizes->setCurrentItem(nullptr);
        update_sample();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    update_sample();
}

FontChoice FontChooser::choice() const {
    FontChoice chosen = initial_;
    const QListWidgetItem* face = faces->currentItem();
    // Compares items, not texts: the initial entry may show a translated name, and copying that
    // text would replace the stored name although the user changed nothing.
    if (face && face != initial_item_) chosen.name = face->text().toStdString();
    // The box's validator lets an empty text, a lone point or 0 stand while typing; parse_size
    // refuses them and the initial size remains.
    if (const auto points = parse_size(size_edit->text())) chosen.size = *points;
    chosen.bold = bold->isChecked();
    chosen.italic = italic->isChecked();
    return chosen;
}

// A spontaneous show comes from the window system, as when a minimised window is restored, and
// needs no new hints. On the program's own show, winId() creates the native window if there is
// none yet, so the hints can be set before it is mapped.
void FontChooser::showEvent(QShowEvent* e) {
    // Like the calendar's own dialogs: no task-bar entry, nothing but its
    // buttons to end it.
    if (!e->spontaneous()) x11::set_dialog_hints(winId());
    QDialog::showEvent(e);
}

void FontChooser::changeEvent(QEvent* e) {
    undo_minimise(*this, *e);
    QDialog::changeEvent(e);
}

void FontChooser::update_sample() {
    // Goes through choice(), so the sample shows what OK would return; while the size box is
    // unusable it is drawn at the initial size.
    const FontChoice now = choice();
    // As the calendar draws it, a sample too large for the box included.
    sample->setFont(make_font(now.name, now.size, now.bold, now.italic));
}

}  // namespace hinatama
