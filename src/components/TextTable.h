// The interface texts of one window, key -> text, for the parts of the window that do not
// read the language file themselves (charts, result viewer, figure window). A key without
// an entry keeps its English text.
#pragma once

#include <QHash>
#include <QString>

namespace tavro {

class TextTable {
 public:
  void set(const QString& key, const QString& text) { map_.insert(key, text); }
  bool empty() const { return map_.isEmpty(); }
  QString operator()(const QString& key, const QString& english) const {
    const auto it = map_.constFind(key);
    return it == map_.cend() ? english : *it;
  }

 private:
  QHash<QString, QString> map_;
};

}  // namespace tavro
