// The jump dialog "ｼﾞｬﾝﾌﾟ": a date composed with buttons only, in the
// Western calendar or a Japanese era, becomes the shown month.
#pragma once

#include <array>
#include <string>

#include "dialogs/dialog_form.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace hinatama {

class ViewJamp : public FixedDialog {
public:
    // Builds the controls and runs the load: centred, the four labels from
    // the present date by the country setting.
    explicit ViewJamp(Program& p);

    void jg_click(int i);  // calendar
    void jy_click(int i);  // one year digit
    void jm_click(int i);  // month, and the day buttons fitted to it
    void jd_click(int i);  // day
    void go_click(int i);  // 0 "実行", 1 "ｷｬﾝｾﾙ"

    // The texts of the four entry labels.
    std::string text(int i) const;

    // Controls, by their design names.
    QGroupBox* Frame5 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    std::array<QLabel*, 4> jp{};
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    std::array<QPushButton*, 6> jg{};
    std::array<QPushButton*, 10> jy{};
    std::array<QPushButton*, 12> jm{};
    std::array<QPushButton*, 31> jd{};
    std::array<QPushButton*, 2> go{};

protected:
    void cancel() override { go_click(1); }

private:
    void build();
    void load();
    void set_text(int i, const std::string& text);
    bool year_refused();  // shows the era refusal, if any
};

}  // namespace hinatama
