/*
 * Looks texts up in a translator loaded once, on first request, falling back to the English passed
 * in.
 */
#include "platform/qt/qt_wording.h"

#include <QString>

namespace hinatama {

void QtWording::load() const {
    std::call_once(once_, [this] {
        texts_.emplace();
        loaded_ = texts_->load(QLocale(), QStringLiteral("hinatama"), QStringLiteral("_"), QStringLiteral(":/i18n"));
    });
}

std::string QtWording::translate(const char* english) const {
    load();
    if (!loaded_) return english;
    const QString text = texts_->translate("hinatama", english);
    // Qt gives an empty string for a text it cannot find.
    return text.isEmpty() ? std::string(english) : text.toStdString();
}

}  // namespace hinatama
