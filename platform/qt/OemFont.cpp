#include "platform/qt/OemFont.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QStandardPaths>

#include "platform/DataDirectory.h"
#include "platform/qt/Cp437.h"

namespace platform::qt {

namespace {
QString g_family;
}  // namespace

QString OemFont::filePath(const std::string& dataDir) {
    const QString relative = QStringLiteral("fonts/pc/Px_IBM_EGA8.ttf");
    if (!dataDir.empty()) {
        const QString beside = QString::fromStdString(dataDir) + QStringLiteral("/../") + relative;
        if (QFile::exists(beside)) return QDir::cleanPath(beside);
    }
    QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
    if (found.isEmpty() && QFile::exists(QStringLiteral("/usr/share/") + relative)) {
        found = QStringLiteral("/usr/share/") + relative;
    }
    return found;
}

bool OemFont::load(QString* error) {
    if (!g_family.isEmpty()) return true;
    const QString path = filePath(dataDirectory());
    if (path.isEmpty()) {
        if (error) {
            *error =
                QStringLiteral("The OEM font file Px_IBM_EGA8.ttf was not found (Debian package fonts-pc).");
        }
        return false;
    }
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        if (error) *error = QStringLiteral("The OEM font file %1 could not be loaded.").arg(path);
        return false;
    }
    g_family = families.first();
    return true;
}

QFont OemFont::font() {
    QFont f(g_family);
    f.setPixelSize(kPixelSize);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::NoAntialias));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

void OemFont::draw(QPainter& painter, int x, int y, std::string_view bytes, const QColor& colour,
                   const std::optional<QColor>& background) {
    painter.save();
    painter.setFont(font());
    painter.setPen(colour);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const QRect cell(x + static_cast<int>(i) * kCellWidth, y, kCellWidth, kCellHeight);
        if (background) painter.fillRect(cell, *background);
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b == 0 || b == ' ' || b == 0xFF) continue;
        painter.setClipRect(cell);
        painter.drawText(QPoint(cell.x(), y + kBaseline), QString(fromCp437(b)));
    }
    painter.restore();
}

}  // namespace platform::qt
