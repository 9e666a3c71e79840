#include "platform/qt/qt_wording.h"

#include <QString>

namespace hinatama {

QtWording::QtWording(const QLocale& locale) {
    loaded_ = texts_.load(locale, QStringLiteral("hinatama"), QStringLiteral("_"), QStringLiteral(":/i18n"));
}

std::string QtWording::translate(const char* english) const {
    if (!loaded_) return english;
    const QString text = texts_.translate("hinatama", english);
    return text.isEmpty() ? std::string(english) : text.toStdString();
}

}  // namespace hinatama
