#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <string_view>

class QLabel;
class QListWidget;

// The texts of the data file's warnings window.
namespace varnel::editor::messages::workflow {
inline constexpr std::string_view kDataWarningsCaption = "Data File Warnings";
inline constexpr char kDataWarningsSummary[] =
    "%s was loaded as its lines read, but %u line(s) of it look meant otherwise: correct them "
    "and load the file again.";
inline constexpr char kDataWarningsLine[] = "Line %-5u %s";
}  // namespace varnel::editor::messages::workflow

namespace varnel::editor::window {

// "Data File Warnings": the lines of the data file just loaded that its rules
// read otherwise than they seem meant, one a line. Shown without a question and
// without taking the keys; the next data file without warnings hides it.
class DataWarningsWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit DataWarningsWindow(QWidget* parent);

  void ShowWarnings(const QString& summary, const QStringList& lines);

  QListWidget* List() const { return list_; }
  QString Summary() const;

 private:
  QLabel* summary_ = nullptr;
  QListWidget* list_ = nullptr;
};

}  // namespace varnel::editor::window
