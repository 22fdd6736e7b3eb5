#pragma once

// A strict reader of the small INI dialect of the kiosk's settings file: every
// line is blank, a ';' or '#' comment, a [section] header or key = value under
// a header; the text is UTF-8 without control characters; no section or key
// comes twice. The first line that breaks a rule ends the reading, and the
// problem names it. QSettings has no strict mode (it takes random bytes,
// repeated keys and broken UTF-8 without a word), so the kiosk reads its file
// with this instead. The raw bytes of every line are kept, so a value can be
// replaced without touching any other line.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace settings {

struct IniProblem {
  int line = 0;  // 1-based; 0 when the problem is the file as a whole
  QString text;
};

// A section header (key empty) or a key = value line, in file order.
struct IniItem {
  int line = 0;
  QString section;
  QString key;
  QString value;  // without the surrounding double quotes, if it had them

  bool isHeader() const { return key.isEmpty(); }
};

class IniDocument {
 public:
  static IniDocument parse(const QByteArray& bytes);

  // Every header and key line before the first problem, in file order.
  const std::vector<IniItem>& items() const { return _items; }
  const std::optional<IniProblem>& problem() const { return _problem; }
  int lineCount() const { return int(_rawLines.size()); }

  // The file's bytes with `key = value` set in `section`: the key's line is
  // replaced, or a line is added after the section's last key (the section is
  // added at the end when it is missing). Every other line keeps its bytes.
  // The value is written in double quotes. Only for a document without a
  // problem.
  QByteArray withValue(const QString& section, const QString& key, const QString& value) const;

 private:
  void _parseLine(int number, QByteArray bytes);
  void _fail(int line, const QString& text) { _problem = IniProblem{line, text}; }
  const IniItem* _find(const QString& section, const QString& key) const;
  QByteArray _lineEnd() const;

  std::vector<QByteArray> _rawLines;  // each with its own line end, if it had one
  std::vector<IniItem> _items;
  std::optional<IniProblem> _problem;
  QString _section;
};

}  // namespace settings
