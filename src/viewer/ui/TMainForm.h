#pragma once
#include "viewer/TableStructure.h"
#include "viewer/ViewerSession.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QToolButton;

namespace qor {

class ResultModel;

// The viewer's window: the toolbar, the statement lists, the tables of the open
// database, the structure of the chosen table, the statement editor and the rows.
// The band under the toolbar shows the changes waiting to be committed.
class TMainForm : public QWidget {
    Q_OBJECT
  public:
    explicit TMainForm(QWidget* parent = nullptr);
    ViewerSession& session() { return m_session; }

    // Opens a database (a file path or a postgresql:// address); an empty
    // target asks for a file. Gives false when nothing was opened.
    bool openDatabase(const QString& target = {});
    void showTable(const QString& table);
    void S04Click(); // the editor's text as one statement
    void S05Click(); // the editor as a script
    void commitChanges();
    void cancelChanges();

    QPlainTextEdit* editor() const { return m_memo; }
    ResultModel* rows() const { return m_model; }
    QLabel* counter() const { return m_counter; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QToolButton* tool(const QString& name, const QString& text, const QString& hint);
    void buildTables();
    void showRows(const ResultTable& rows);
    void updateCounter();
    void updatePending();
    void fail(const QString& text);
    void exportStructure(bool columns);
    void emptyTable();
    void duplicateRow();
    void replaceInColumn();
    void exportRows();
    void openText();
    void saveText();
    void clearText();
    void toggleHeight();
    void fitWidths();

    ViewerSession m_session;
    QString m_table;
    QString m_field;
    QList<FieldInfo> m_fields;
    bool m_columnPick = false;
    bool m_halveTitles = false;

    QList<QToolButton*> m_coveredTools;
    QLabel* m_shared = nullptr;
    QLabel* m_pending = nullptr;
    QPushButton* m_commit = nullptr;
    QPushButton* m_cancel = nullptr;
    QListWidget* m_structureItems = nullptr; // ListBox1
    QListWidget* m_tables = nullptr;         // ListBox2
    QListWidget* m_dataItems = nullptr;      // ListBox3
    QTableWidget* m_structure = nullptr;     // StringGrid1
    QLabel* m_path = nullptr;                // LabelRep
    QLabel* m_counter = nullptr;             // labelrecordcount
    QPlainTextEdit* m_memo = nullptr;        // Memo1
    QTableView* m_grid = nullptr;            // DBGrid1
    ResultModel* m_model = nullptr;
};

} // namespace qor
