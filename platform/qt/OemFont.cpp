// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/OemFont.h"

#include <QFile>
#include <QFontDatabase>
#include <QPaintEngine>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/DataDirectory.h"
#include "platform/qt/Cp437.h"

namespace platform::qt {

namespace {
// Empty until load succeeds; from then on load returns at once.
QString g_family;
}  // namespace

std::string OemFont::filePath(const std::string& dataDir) {
    const char* relative = "fonts/pc/Px_IBM_EGA8.ttf";
    std::error_code ec;
    if (!dataDir.empty()) {
        const std::filesystem::path beside =
            (std::filesystem::path(dataDir) / ".." / relative).lexically_normal();
        if (std::filesystem::exists(beside, ec)) return beside.string();
    }
    const QString found =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromLatin1(relative));
    if (!found.isEmpty()) return QFile::encodeName(found).toStdString();
    const std::string system = std::string("/usr/share/") + relative;
    return std::filesystem::exists(system, ec) ? system : std::string();
}

namespace {
QString fallbackFamily();
}  // namespace

bool OemFont::load(QString* error) {
    if (!g_family.isEmpty()) return true;
    const std::string path = filePath(dataDirectory());
    if (path.empty()) {
        if (error) {
            *error =
                QStringLiteral("The OEM font file Px_IBM_EGA8.ttf was not found (Debian package fonts-pc).");
        }
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const int id = QFontDatabase::addApplicationFontFromData(
        QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        if (error)
            *error = QStringLiteral("The OEM font file %1 could not be loaded.")
                         .arg(QFile::decodeName(path.c_str()));
        return false;
    }
    g_family = families.first();
    // Registered now, before any font is looked up: each registration empties Qt's font cache,
    // and every font the window had looked up would be looked up again.
    fallbackFamily();
    return true;
}

QFont OemFont::font() {
    QFont f(g_family);
    f.setPixelSize(kPixelSize);
    // Without merging, Qt does not fill in a missing glyph from another font, whose width might
    // not fit the cell.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::NoAntialias));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

namespace {

constexpr int kFallbackPixelSize = 12;

QString fallbackFamily() {
    static const QString family = [] {
        // The font file of the Debian package, when it is there, so that every machine draws the same.
        const QString path = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation, QStringLiteral("fonts/truetype/dejavu/DejaVuSansMono.ttf"));
        if (!path.isEmpty()) {
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) return families.first();
        }
        // With only the name to go by, Qt picks an installed font of that name or a substitute.
        return QStringLiteral("DejaVu Sans Mono");
    }();
    return family;
}

// The character each cell of a text shows, and its byte when it is a CP437 byte (else -1).
template <typename Each>
void forEachCharacter(std::string_view bytes, Encoding encoding, Each each) {
    if (encoding == Encoding::Cp437) {
        for (char b : bytes) {
            const auto byte = static_cast<unsigned char>(b);
            each(byte, static_cast<char32_t>(fromCp437(byte).unicode()));
        }
        return;
    }
    // A stray byte in UTF-8 text arrives as its CP437 glyph but is still reported with -1, so draw
    // must judge it by its character.
    const QString text = toQString(bytes, encoding);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        each(-1, c);
    }
}

// toCp437 answers "?" for whatever it does not know, so a real question mark is tested by itself.
// The range check comes first because the cast would cut U+1F600 down to U+F600.
bool inCp437(char32_t c) {
    return c < 0x10000 && (c == 0x20 || toCp437(QChar(static_cast<char16_t>(c))) != '?' || c == u'?');
}

}  // namespace

namespace {
// Behind the monospace font, for what it lacks: the ideographs, kana and hangul of East Asian
// scripts, then emoji and other symbols (the Debian packages fonts-wqy-microhei and
// fonts-symbola), so that no character of a message shows as an empty box.
QStringList fallbackFamilies(const QString& wideFamily) {
    return {fallbackFamily(), wideFamily, QStringLiteral("Symbola")};
}
}  // namespace

QFont OemFont::fallbackFont() {
    // Hinted and in whole pixels, as the OEM font's glyphs are, and bold enough to stand beside them.
    QFont f(fallbackFamily());
    f.setFamilies(fallbackFamilies(QStringLiteral("WenQuanYi Micro Hei")));
    f.setPixelSize(kFallbackPixelSize);
    f.setWeight(QFont::DemiBold);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    return f;
}

QFont OemFont::editFont() {
    QFont f = font();
    f.setFamilies(QStringList{g_family} + fallbackFamilies(QStringLiteral("WenQuanYi Micro Hei Mono")));
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// The count has to match the characters forEachCharacter hands out, or the background in draw
// would not end where its text does.
int OemFont::cells(std::string_view bytes, Encoding encoding) {
    return static_cast<int>(columns(bytes, encoding));
}

void OemFont::drawCell(QPainter& painter, const QRectF& cell, char32_t ch, const QColor& colour,
                       const std::optional<QColor>& background) {
    if (background) painter.fillRect(cell, *background);
    if (ch == 0 || ch == u' ' || ch == 0xA0) return;
    painter.save();
    painter.setClipRect(cell);
    painter.setPen(colour);
    const bool oem = inCp437(ch);
    painter.setFont(oem ? font() : fallbackFont());
    QString glyph;
    if (ch >= 0x10000) {
        glyph.append(QChar(QChar::highSurrogate(ch)));
        glyph.append(QChar(QChar::lowSurrogate(ch)));
    } else {
        glyph.append(QChar(static_cast<char16_t>(ch)));
    }
    // Drawn in its cells of 8 x 12 (two for a wide character) and scaled to this cell.
    const int design = kCellWidth * std::max(1, cellWidth(ch));
    painter.translate(cell.topLeft());
    painter.scale(cell.width() / design, cell.height() / kCellHeight);
    if (oem) {
        painter.drawText(QPointF(0, kBaseline), glyph);
    } else {
        painter.drawText(QRectF(0, 0, design, kCellHeight), Qt::AlignCenter | Qt::TextDontClip, glyph);
    }
    painter.restore();
}

void OemFont::drawLine(QPainter& painter, const QPointF& origin, const QSizeF& cell, std::string_view bytes,
                       Encoding encoding, const QColor& colour) {
    painter.save();
    painter.translate(origin);
    painter.scale(cell.width() / kCellWidth, cell.height() / kCellHeight);
    painter.setFont(font());
    painter.setPen(colour);
    int x = 0;
    forEachCharacter(bytes, encoding, [&](int byte, char32_t ch) {
        const int at = x;
        x += kCellWidth;
        if (byte == 0 || byte == ' ' || byte == 0xFF || ch == u' ') return;
        if (byte < 0 && !inCp437(ch)) {
            drawCell(painter, QRectF(at, 0, kCellWidth, kCellHeight), ch, colour, std::nullopt);
            return;
        }
        // The glyphs of the PC font stay inside their cells: no clip, which a PDF would keep
        // for every character.
        painter.drawText(QPointF(at, kBaseline), QString(QChar(static_cast<char16_t>(ch))));
    });
    painter.restore();
}

namespace {

// A character of the OEM font in its colour, as it is drawn clipped to its cell, the rest of the
// cell clear; at the device's pixels. Laying out a character for each cell drawn was the most of
// a paint of the window; a copy of its picture costs next to nothing, and its glyph is drawn
// without antialiasing, so that the copy is the same pixels.
const QImage& cellPicture(char16_t ch, const QColor& colour, qreal ratio) {
    thread_local std::unordered_map<std::uint64_t, QImage> pictures;
    const auto scale = static_cast<std::uint64_t>(std::lround(ratio * 16));
    const std::uint64_t key = (scale << 48) | (std::uint64_t{colour.rgba()} << 16) | ch;
    auto [at, added] = pictures.try_emplace(key);
    if (added) {
        QImage& picture = at->second;
        picture = QImage(QSize(OemFont::kCellWidth, OemFont::kCellHeight) * ratio,
                         QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setFont(OemFont::font());
        p.setPen(colour);
        p.drawText(QPoint(0, OemFont::kBaseline), QString(QChar(ch)));
    }
    return at->second;
}

// Whether pictures of the cells draw what drawing the characters would: the painter draws
// pixels (a printer keeps text as text), moves by whole pixels or not at all, and paints
// opaquely over what is there.
bool takesCellPictures(const QPainter& painter) {
    const QTransform& t = painter.worldTransform();
    return painter.device() != nullptr && painter.paintEngine() != nullptr &&
           painter.paintEngine()->type() == QPaintEngine::Raster && t.type() <= QTransform::TxTranslate &&
           t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy()) && painter.opacity() == 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

}  // namespace

void OemFont::draw(QPainter& painter, int x, int y, std::string_view bytes, const QColor& colour,
                   const std::optional<QColor>& background, Encoding encoding) {
    const bool pictures = takesCellPictures(painter);
    const qreal ratio = pictures ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    painter.setFont(font());
    painter.setPen(colour);
    // The background of the whole run first: a glyph's clip must not keep its neighbours' out.
    if (background)
        painter.fillRect(QRect(x, y, cells(bytes, encoding) * kCellWidth, kCellHeight), *background);
    int i = 0;
    forEachCharacter(bytes, encoding, [&](int byte, char32_t ch) {
        // A wide character in two cells, drawn whole; an invisible one in none.
        const int width = byte >= 0 ? 1 : cellWidth(ch);
        if (width == 0) return;
        const QRect cell(x + i * kCellWidth, y, width * kCellWidth, kCellHeight);
        i += width;
        if (byte == 0 || byte == ' ' || byte == 0xFF || ch == u' ') return;
        if (byte < 0 && !inCp437(ch)) {
            drawCell(painter, cell, ch, colour, std::nullopt);
            return;
        }
        if (pictures) {
            painter.drawImage(cell.topLeft(), cellPicture(static_cast<char16_t>(ch), colour, ratio));
            return;
        }
        painter.setClipRect(cell);
        painter.drawText(QPoint(cell.x(), y + kBaseline), QString(QChar(static_cast<char16_t>(ch))));
    });
    painter.restore();
}

}  // namespace platform::qt
