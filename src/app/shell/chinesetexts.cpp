#include "app/shell/chinesetexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

namespace qxc::app {

namespace {

// Texts Qt 6 asks for under contexts its Chinese catalogue does not hold yet (the file
// types of the file dialog moved to QAbstractFileIconProvider).
class MissingQtTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        static const QHash<QByteArray, QString> texts{
            {"QAbstractFileIconProvider/Folder", QStringLiteral("文件夹")},
            {"QAbstractFileIconProvider/File", QStringLiteral("文件")},
            {"QAbstractFileIconProvider/%1 File", QStringLiteral("%1 文件")},
            {"QAbstractFileIconProvider/Drive", QStringLiteral("驱动器")},
            {"QAbstractFileIconProvider/Alias", QStringLiteral("替身")},
            {"QAbstractFileIconProvider/Shortcut", QStringLiteral("快捷方式")},
        };
        if (!context || !sourceText)
            return {};
        return texts.value(QByteArray(context) + '/' + sourceText);
    }
};

} // namespace

void useChineseDates() { qputenv("LC_TIME", "zh_CN.UTF-8"); }

void installChineseTexts(QCoreApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // A desktop's own file dialog speaks the desktop's language: Qt's speaks ours.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Installed first, asked last: Qt's catalogue wins wherever it has a text.
    QCoreApplication::installTranslator(new MissingQtTexts(&app));
    auto* qtTexts = new QTranslator(&app);
    if (qtTexts->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
}

} // namespace qxc::app
