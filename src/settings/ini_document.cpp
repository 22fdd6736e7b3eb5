/*
 * Reads an INI file line by line and can write it back with one value set, keeping the comments
 * and layout of the other lines. parse stores the raw lines, line ends included, beside the items
 * read from them. Each item's line number, counted from 1, ties the two together: withValue finds
 * an item by section and key, then edits the raw line behind it. Parsing stops at the first
 * problem.
 */
#include "settings/ini_document.h"

#include <QStringDecoder>

namespace settings {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
constexpr qsizetype kMaxShownChars = 40;

// Text from the file as a message shows it: quoted, and cut if long.
QString shown(const QString& text) {
  if (text.size() <= kMaxShownChars) return u'"' + text + u'"';
  return u'"' + text.left(kMaxShownChars) + QStringLiteral("…\"");
}

// The line end a raw line came with: "\r\n", "\n", or none for the last line.
QByteArray terminatorOf(const QByteArray& line) {
  // "\r\n" is tested first because it ends with '\n' as well.
  if (line.endsWith("\r\n")) return "\r\n";
  return line.endsWith('\n') ? "\n" : "";
}

bool isCommentStart(QChar c) { return c == u';' || c == u'#'; }

// Whether what follows a closing ']' or '"' is only blanks and a comment.
bool onlyCommentAfter(const QString& rest) {
  const QString tail = rest.trimmed();
  return tail.isEmpty() || isCommentStart(tail.front());
}

// Decodes one line into `text` and returns what is wrong with it, if anything. `text` is written
// even when decoding fails, so the caller must look at the result first.
std::optional<QString> encodingProblem(const QByteArray& bytes, QString* text) {
  if (bytes.contains('\0')) return QStringLiteral("a NUL byte: this is not a text file");
  // Stateless: a multi-byte sequence cut off at the end of the line is an
  // error here rather than a state kept for a next call.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  *text = decoder(bytes);
  if (decoder.hasError()) return QStringLiteral("bytes that are not UTF-8 (save the file as UTF-8)");
  for (const QChar c : *text) {
    if (c == u'\t') continue;
    if (c.category() == QChar::Other_Control)
      return QStringLiteral("a control character (U+%1)")
          .arg(QString::number(c.unicode(), 16).rightJustified(4, u'0').toUpper());
    // ConvertInitialBom keeps a leading mark in the decoded text, so one at the start of a later
    // line is caught too. parse has already removed the one allowed at the start of the file.
    if (c == QChar::ByteOrderMark) return QStringLiteral("a byte-order mark inside the file");
  }
  return std::nullopt;
}

}  // namespace

IniDocument IniDocument::parse(const QByteArray& bytes) {
  IniDocument document;
  qsizetype start = 0;
  while (start < bytes.size()) {
    const qsizetype newline = bytes.indexOf('\n', start);
    const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
    document._rawLines.push_back(bytes.mid(start, end - start));
    start = end;
  }
  for (int index = 0; index < document.lineCount() && !document._problem; ++index) {
    QByteArray line = document._rawLines[std::size_t(index)];
    // Only this copy loses the mark; the raw line keeps it for withValue to write back.
    if (index == 0 && line.startsWith(kUtf8Bom)) line.remove(0, kUtf8Bom.size());
    // The '\n' must go first, or the '\r' before it would not be at the end. A second '\r' stays
    // and is refused as a control character.
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    document._parseLine(index + 1, line);
  }
  return document;
}

void IniDocument::_parseLine(int number, QByteArray bytes) {
  QString raw;
  if (const auto problem = encodingProblem(bytes, &raw)) return _fail(number, *problem);
  const QString line = raw.trimmed();
  if (line.isEmpty() || isCommentStart(line.front())) return;

  if (line.front() == u'[') {
    const qsizetype close = line.indexOf(u']');
    if (close < 0) return _fail(number, QStringLiteral("a section header without its closing ']'"));
    if (!onlyCommentAfter(line.mid(close + 1)))
      return _fail(number, QStringLiteral("text after the section header's ']'"));
    const QString name = line.mid(1, close - 1).trimmed();
    if (name.isEmpty() || name.contains(u'['))
      return _fail(number, QStringLiteral("a malformed section header"));
    for (const IniItem& item : _items) {
      if (item.isHeader() && item.section == name)
        return _fail(number, QStringLiteral("section [%1] is given twice (first on line %2); keep one header")
                                 .arg(name)
                                 .arg(item.line));
    }
    _section = name;
    // A header is stored as an item with an empty key. No value line can have one, so
    // _find(section, {}) finds just the header.
    _items.push_back({number, name, {}, {}});
    return;
  }

  // The first '=' splits the line: a=b=c gives key a and value b=c.
  const qsizetype equals = line.indexOf(u'=');
  if (equals < 0)
    return _fail(number,
                 QStringLiteral("not INI: a line must be blank, a ; comment, a [section] or key = value"));
  const QString key = line.left(equals).trimmed();
  QString value = line.mid(equals + 1).trimmed();
  if (key.isEmpty()) return _fail(number, QStringLiteral("a value without a key"));
  if (_section.isEmpty())
    return _fail(number, QStringLiteral("key %1 comes before any [section] header").arg(shown(key)));
  if (value.startsWith(u'"')) {
    // The next quote closes the value, as there are no escapes: "a;b" ; note gives a;b, and a
    // quoted value cannot hold a '"' itself.
    const qsizetype close = value.indexOf(u'"', 1);
    if (close < 0) return _fail(number, QStringLiteral("the value's opening '\"' is never closed"));
    if (!onlyCommentAfter(value.mid(close + 1)))
      return _fail(number, QStringLiteral("text after the value's closing '\"'"));
    value = value.mid(1, close - 1);
  } else if (value.contains(u';')) {
    // QSettings cut such a value at the ';'; silently keeping or dropping the
    // rest would both surprise someone, so the deployer decides.
    return _fail(number, QStringLiteral("a ';' inside a value: put a comment on a line of its own, or quote "
                                        "the value if the ';' belongs to it"));
  }
  if (const IniItem* earlier = _find(_section, key))
    return _fail(
        number,
        QStringLiteral("[%1] %2 is given twice (first on line %3)").arg(_section, key).arg(earlier->line));
  _items.push_back({number, _section, key, value});
}

const IniItem* IniDocument::_find(const QString& section, const QString& key) const {
  for (const IniItem& item : _items) {
    if (item.section == section && item.key == key) return &item;
  }
  return nullptr;
}

QByteArray IniDocument::_lineEnd() const {
  for (const QByteArray& line : _rawLines) {
    if (line.endsWith('\n')) return line.endsWith("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
  }
  return "\n";
}

// Returns the new file's bytes and leaves the document as it is. It relies on a document parsed
// without a problem, since _find knows nothing of keys after the line where parsing stopped. The
// value is written as given, so it must hold no '"' or line break if parse is to read it back.
QByteArray IniDocument::withValue(const QString& section, const QString& key, const QString& value) const {
  const QByteArray eol = _lineEnd();
  const QByteArray entry = key.toUtf8() + "=\"" + value.toUtf8() + '"';
  std::vector<QByteArray> lines = _rawLines;

  if (const IniItem* existing = _find(section, key)) {
    QByteArray& line = lines[std::size_t(existing->line - 1)];
    // The whole line is replaced, so a comment behind the old value goes with it; only the line
    // end is kept.
    line = entry + terminatorOf(line);
  } else if (const IniItem* header = _find(section, {})) {
    int last = header->line;
    for (const IniItem& item : _items) {
      if (item.section == section) last = item.line;
    }
    QByteArray& before = lines[std::size_t(last - 1)];
    // A last line without a line end would otherwise run into the new entry. This comes before the
    // insert, which may move the lines and leave `before` dangling.
    if (!before.endsWith('\n')) before += eol;
    lines.insert(lines.begin() + last, entry + eol);
  } else {
    const bool empty = lines.empty() || (lines.size() == 1 && lines[0] == kUtf8Bom);
    if (!empty) {
      if (!lines.back().endsWith('\n')) lines.back() += eol;
      lines.push_back(eol);
    }
    lines.push_back('[' + section.toUtf8() + ']' + eol);
    lines.push_back(entry + eol);
  }
  QByteArray bytes;
  for (const QByteArray& line : lines) bytes += line;
  return bytes;
}

}  // namespace settings
