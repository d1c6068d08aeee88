/*
 * Runs the viewer window. The constructor lays out the toolbar, pending-changes band, statement
 * lists, table list, structure grid, editor and row grid, and wires their signals to member slots.
 * All database work goes through m_session; openDatabase clears the widgets and the session before
 * opening a new target, and only a successful open reveals the covered tools and enables the
 * template lists. m_table and m_field hold the table and field last picked, which templates,
 * duplication and replacement read. After each action that may change data, updatePending
 * refreshes the band and the commit and cancel buttons from the session.
 */
#include "viewer/ui/TMainForm.h"

#include "core/DbError.h"
#include "core/Prompt.h"
#include "viewer/StatementText.h"
#include "viewer/ui/ResultModel.h"
#include "viewer/ui/TLoginForm.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace qor {

namespace {

// Builds one of the two template lists; both start disabled, and openDatabase enables them only
// after a successful open.
QListWidget* statementList(const QString& name, const QString& accessible, const QStringList& items) {
    auto* l = new QListWidget;
    l->setObjectName(name);
    l->setAccessibleName(accessible);
    l->addItems(items);
    l->setEnabled(false);
    l->setMaximumWidth(120);
    return l;
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QStringLiteral("Tabulo"));
    resize(1000, 700);

    auto* title = new QLabel(QStringLiteral("Tabulo 3.20b"));
    title->setObjectName(QStringLiteral("lbltitle"));
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);

    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(title);
    // The open button is the only tool visible before a database is open; it passes no target, so
    // openDatabase shows a file dialog.
    auto* open = tool(QStringLiteral("S00"), QStringLiteral("Ouvrir"), QStringLiteral("Ouvrir une base"));
    connect(open, &QToolButton::clicked, this, [this] { openDatabase(); });
    toolbar->addWidget(open);
    // Each entry names a button and the member it calls; a null action marks a structure export
    // instead.
    struct Tool {
        const char* name;
        const char* text;
        const char* hint;
        void (TMainForm::*action)();
    };
    const Tool tools[] = {
        {"S01", "Ligne", "Sauvegarder structure table en ligne", nullptr},
        {"S02", "Colonne", "Sauvegarder structure table en colonne", nullptr},
        {"S03", "Charger", "Ouvrir un fichier texte", &TMainForm::openText},
        {"S04", "Exécuter", "Execute une requete sql  simple (F9)", &TMainForm::S04Click},
        {"S05", "Script", "Execute des requetes sql  multilignes (F5)", &TMainForm::S05Click},
        {"S06", "Enregistrer", "Sauvegarder la requete", &TMainForm::saveText},
        {"S07", "Effacer", "Initialiser la requete", &TMainForm::clearText},
        {"S08", "Exporter", "Exporter a tableur", &TMainForm::exportRows},
        {"SpeedButton2", "Ajuster", "Ajuster la visualisation", &TMainForm::fitWidths},
        {"S09", "Hauteur", "Changer la hauteur ", &TMainForm::toggleHeight},
        {"S10", "R", "Remplace une chaine", &TMainForm::replaceInColumn},
    };
    for (const Tool& t : tools) {
        QToolButton* b =
            tool(QString::fromUtf8(t.name), QString::fromUtf8(t.text), QString::fromUtf8(t.hint));
        // S01 and S02 have no member action; the lambda compares the button's object name, so S02
        // exports in column form and S01 in line form.
        if (t.action)
            connect(b, &QToolButton::clicked, this, t.action);
        else
            connect(b, &QToolButton::clicked, this,
                    [this, b] { exportStructure(b->objectName() == u"S02"); });
        b->setVisible(false); // covered until a database is open
        // Kept so that openDatabase can show every one of these buttons at once after a successful
        // open.
        m_coveredTools << b;
        toolbar->addWidget(b);
    }
    toolbar->addStretch();

    // Red banner listing the other users of the database; it stays hidden until openDatabase finds
    // at least one sharer.
    m_shared = new QLabel;
    m_shared->setObjectName(QStringLiteral("lblshared"));
    m_shared->setStyleSheet(
        QStringLiteral("background: #b00020; color: white; padding: 4px; font-weight: bold;"));
    m_shared->setWordWrap(true);
    m_shared->setVisible(false);

    auto* pendingBand = new QHBoxLayout;
    m_pending = new QLabel;
    m_pending->setObjectName(QStringLiteral("lblpending"));
    m_commit = new QPushButton(QStringLiteral("Valider"));
    m_commit->setObjectName(QStringLiteral("btnvalider"));
    m_commit->setAccessibleName(QStringLiteral("Valider les modifications en attente"));
    m_cancel = new QPushButton(QStringLiteral("Annuler"));
    m_cancel->setObjectName(QStringLiteral("btnannuler"));
    m_cancel->setAccessibleName(QStringLiteral("Annuler les modifications en attente"));
    connect(m_commit, &QPushButton::clicked, this, &TMainForm::commitChanges);
    connect(m_cancel, &QPushButton::clicked, this, &TMainForm::cancelChanges);
    pendingBand->addWidget(m_pending, 1);
    pendingBand->addWidget(m_commit);
    pendingBand->addWidget(m_cancel);

    m_structureItems = statementList(QStringLiteral("ListBox1"), QStringLiteral("Modèles de structure"),
                                     StatementText::structureItems());
    m_dataItems = statementList(QStringLiteral("ListBox3"), QStringLiteral("Modèles de requêtes"),
                                StatementText::dataItems());
    m_tables = new QListWidget;
    m_tables->setObjectName(QStringLiteral("ListBox2"));
    m_tables->setAccessibleName(QStringLiteral("Tables de la base"));
    // A right click on a table offers to empty it, so the menu is built by hand in the handler
    // below.
    m_tables->setContextMenuPolicy(Qt::CustomContextMenu);
    // Three read-only columns, field name, type and size, which showTable fills from m_fields.
    m_structure = new QTableWidget(0, 3);
    m_structure->setObjectName(QStringLiteral("StringGrid1"));
    m_structure->setAccessibleName(QStringLiteral("Structure de la table"));
    m_structure->setHorizontalHeaderLabels(
        {QStringLiteral("Champ"), QStringLiteral("Type"), QStringLiteral("Taille")});
    m_structure->setColumnWidth(0, 180);
    m_structure->setColumnWidth(1, 100);
    m_structure->setColumnWidth(2, 50);
    m_structure->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* band = new QHBoxLayout;
    band->addWidget(m_structureItems);
    band->addWidget(m_dataItems);
    band->addWidget(m_tables);
    band->addWidget(m_structure, 1);

    m_path = new QLabel;
    m_path->setObjectName(QStringLiteral("LabelRep"));
    m_counter = new QLabel;
    m_counter->setObjectName(QStringLiteral("labelrecordcount"));
    auto* labels = new QHBoxLayout;
    labels->addWidget(m_path, 1);
    labels->addWidget(m_counter);

    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setAccessibleName(QStringLiteral("Requête SQL"));
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    m_memo->setFont(mono);

    m_model = new ResultModel(this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Lignes"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    // Rows are one line of the grid font plus 6 pixels, which suits the word wrap turned off just
    // above.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter on the viewport lets eventFilter turn each wheel turn into a move of one row.
    m_grid->viewport()->installEventFilter(this);

    auto* top = new QWidget;
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addLayout(band);
    topLayout->addLayout(labels);
    topLayout->addWidget(m_memo);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(top);
    split->addWidget(m_grid);
    // Only the row grid takes extra height when the window grows.
    split->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(m_shared);
    layout->addLayout(pendingBand);
    layout->addWidget(split, 1);

    connect(m_tables, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { showTable(it->text()); });
    connect(m_tables, &QListWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QListWidgetItem* it = m_tables->itemAt(p);
        if (!it) return;
        // The clicked item is made current before the menu opens, because emptyTable acts on the
        // current item, not on the point clicked.
        m_tables->setCurrentItem(it);
        QMenu menu;
        connect(menu.addAction(QStringLiteral("Vider la table")), &QAction::triggered, this,
                &TMainForm::emptyTable);
        menu.exec(m_tables->viewport()->mapToGlobal(p));
    });
    // Clicking a template in one list clears the selection of the other, so only one template
    // looks chosen. It then replaces the editor text with the template built for the current table
    // and field.
    const auto templates = [this](QListWidget* list, QListWidget* other) {
        connect(list, &QListWidget::itemClicked, this, [this, other](QListWidgetItem* it) {
            other->clearSelection();
            m_memo->setPlainText(StatementText::templateFor(it->text(), m_table, m_field));
        });
    };
    templates(m_structureItems, m_dataItems);
    templates(m_dataItems, m_structureItems);
    // A click only records the field name from column 0; if that row has no item there, m_field
    // keeps its earlier value.
    connect(m_structure, &QTableWidget::cellClicked, this, [this](int row, int) {
        m_structureItems->clearSelection();
        m_dataItems->clearSelection();
        if (QTableWidgetItem* it = m_structure->item(row, 0)) m_field = it->text();
    });
    // Appends the recorded field name to the editor text and puts the cursor at the end, ready for
    // more typing.
    connect(m_structure, &QTableWidget::cellDoubleClicked, this, [this] {
        m_memo->setPlainText(m_memo->toPlainText() + m_field);
        m_memo->setFocus();
        m_memo->moveCursor(QTextCursor::End);
    });
    connect(m_grid, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu;
        connect(menu.addAction(QStringLiteral("Dupliquer")), &QAction::triggered, this,
                &TMainForm::duplicateRow);
        menu.exec(m_grid->viewport()->mapToGlobal(p));
    });
    // A double click on a cell arms a one-shot flag; the next header click uses it up.
    connect(m_grid, &QTableView::doubleClicked, this, [this] { m_columnPick = true; });
    // Header clicks act only after that double click: columnPick rewrites the editor with the
    // clicked column's name, and the result runs at once as a single statement. Without the flag a
    // header click does nothing here.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!m_columnPick) return;
        m_columnPick = false;
        m_memo->setPlainText(StatementText::columnPick(m_memo->toPlainText(), m_table,
                                                       m_model->rows().columns.value(section)));
        m_memo->setFocus();
        m_memo->moveCursor(QTextCursor::End);
        S04Click();
    });
    // Connected after setModel, so the selection model exists; moving the current cell updates the
    // position shown in the counter.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TMainForm::updateCounter);
    // F9 and F5 in the editor run the statement and the script.
    m_memo->installEventFilter(this);
    // Sets the band's text and keeps commit and cancel disabled while nothing is pending.
    updatePending();
}

QToolButton* TMainForm::tool(const QString& name, const QString& text, const QString& hint) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    // Trimmed because some hints end in spaces, e.g. "Changer la hauteur ".
    b->setAccessibleName(hint.trimmed());
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

void TMainForm::fail(const QString& text) {
    Prompt::current().inform(text);
}

// If changes are pending, the user is warned they will be cancelled; declining leaves everything
// as it was and returns false.
bool TMainForm::openDatabase(const QString& given) {
    if (m_session.pending() &&
        !Prompt::current().ask(
            QStringLiteral("Des modifications ne sont pas validées : elles seront annulées.\rContinuer ?")))
        return false;
    // Every view of the old database is cleared before a new target is asked for, so a cancelled
    // dialog or a failed login leaves an empty window rather than stale tables.
    m_session.close();
    m_tables->clear();
    m_structureItems->clearSelection();
    m_dataItems->clearSelection();
    m_structure->setRowCount(0);
    m_table.clear();
    m_field.clear();
    m_fields.clear();
    m_model->setRows({});
    m_shared->setVisible(false);
    updatePending();

    QString target = given;
    if (target.isEmpty()) {
        target =
            QFileDialog::getOpenFileName(this, QStringLiteral("Ouvrir une base"), QString(),
                                         QStringLiteral("Bases SQLite (*.db *.sqlite *.sqlite3);;Tous (*)"));
        if (target.isEmpty()) return false;
    }
    // The path label is set before the login and the open, so it shows the target even when
    // opening then fails.
    m_path->setText(QStringLiteral("       ") + ViewerSession::displayName(target));
    QString user, password;
    // Only targets that ViewerSession says need a login show the form; cancelling it returns false
    // with the session still closed.
    if (ViewerSession::needsLogin(target)) {
        TLoginForm login(this);
        if (login.exec() != QDialog::Accepted) return false;
        user = login.user();
        password = login.password();
    }
    // A UserError from open is shown to the user; a plain false return is passed on without a
    // message here.
    try {
        if (!m_session.open(target, user, password)) return false;
    } catch (const UserError& e) {
        fail(e.text());
        return false;
    }
    // Sharers are joined by " ; " after the prefix, and the banner shows only when the list is not
    // empty.
    const QStringList sharers = m_session.sharers();
    m_shared->setText(QStringLiteral("Base en service : ") + sharers.join(QStringLiteral(" ; ")));
    m_shared->setVisible(!sharers.isEmpty());
    buildTables();
    m_structureItems->setEnabled(true);
    m_dataItems->setEnabled(true);
    for (QToolButton* b : m_coveredTools)
        b->setVisible(true);
    updatePending();
    return true;
}

void TMainForm::buildTables() {
    m_tables->clear();
    m_tables->addItems(m_session.tables());
}

// Template selections are cleared and the table is recorded before loading, so later templates use
// it even if loading fails.
void TMainForm::showTable(const QString& table) {
    m_structureItems->clearSelection();
    m_dataItems->clearSelection();
    m_table = table;
    m_structure->setRowCount(0);
    try {
        m_fields = m_session.structure(table);
        // One grid row per field, with name, type and size in columns 0 to 2.
        m_structure->setRowCount(static_cast<int>(m_fields.size()));
        for (int i = 0; i < m_fields.size(); ++i) {
            m_structure->setItem(i, 0, new QTableWidgetItem(m_fields.at(i).name));
            m_structure->setItem(i, 1, new QTableWidgetItem(m_fields.at(i).type));
            m_structure->setItem(i, 2, new QTableWidgetItem(m_fields.at(i).size));
        }
        // DbError and UserError both empty the row grid before the message, so no rows of another
        // table stay on screen.
        showRows(m_session.showTable(table));
    } catch (const DbError& e) {
        showRows({});
        fail(e.text());
    } catch (const UserError& e) {
        showRows({});
        fail(e.text());
    }
    // Shows the total alone, e.g. "(12) " for twelve rows, whatever showRows just wrote.
    m_counter->setText(QStringLiteral("(%1) ").arg(m_model->rowCount()));
}

// Resets the model to the new result, then recomputes the counter from the grid's current index.
void TMainForm::showRows(const ResultTable& rows) {
    m_model->setRows(rows);
    updateCounter();
}

// With a current cell the counter reads position over total, e.g. "(3 / 12) " on the third of
// twelve rows; without one it shows "(12) ".
void TMainForm::updateCounter() {
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid())
        m_counter->setText(QStringLiteral("(%1 / %2) ").arg(current.row() + 1).arg(m_model->rowCount()));
    else
        m_counter->setText(QStringLiteral("(%1) ").arg(m_model->rowCount()));
}

// Reads the pending state from the session; when something is pending, the band shows the count in
// bold red and both buttons are enabled.
void TMainForm::updatePending() {
    const bool pending = m_session.pending();
    m_pending->setText(pending ? QStringLiteral("%1 modification(s) en attente : « Valider » les enregistre, "
                                                "« Annuler » les efface.")
                                     .arg(m_session.pendingCount())
                               : QStringLiteral("Aucune modification en attente."));
    m_pending->setStyleSheet(pending ? QStringLiteral("color: #b00020; font-weight: bold;") : QString());
    m_commit->setEnabled(pending);
    m_cancel->setEnabled(pending);
}

// A statement that is not a select empties the structure grid before it runs. The rows and the
// table list are refreshed only as the outcome asks; the pending band is always refreshed, and any
// error is shown last, after the screen is up to date.
void TMainForm::S04Click() {
    const QString text = m_memo->toPlainText();
    const bool select = StatementText::isSelect(text);
    if (!select) m_structure->setRowCount(0);
    const ViewerSession::Outcome out = m_session.runStatement(text);
    if (out.showsRows) showRows(out.rows);
    if (out.refreshTables) buildTables();
    updatePending();
    if (!out.error.isEmpty()) fail(out.error);
}

// A script always rebuilds the table list and clears the structure grid. A failed script empties
// the row grid; a successful one replaces the rows only when the outcome has some, otherwise the
// earlier rows stay. The outcome's message is shown either way, as information or as a failure.
void TMainForm::S05Click() {
    const ViewerSession::ScriptOutcome out = m_session.runScript(m_memo->toPlainText());
    m_structure->setRowCount(0);
    if (out.showsRows || !out.ok) showRows(out.ok ? out.rows : ResultTable{});
    buildTables();
    updatePending();
    if (out.ok)
        Prompt::current().inform(out.message());
    else
        fail(out.message());
}

// A UserError from commit is reported, and the band is refreshed in either case, so changes still
// pending after a failed commit stay on show.
void TMainForm::commitChanges() {
    try {
        m_session.commit();
    } catch (const UserError& e) {
        fail(e.text());
    }
    updatePending();
}

// After rollback the table list is rebuilt, and the shown table is reloaded only if it is still
// among the session's tables.
void TMainForm::cancelChanges() {
    m_session.rollback();
    updatePending();
    buildTables();
    if (!m_table.isEmpty() && m_session.tables().contains(m_table)) showTable(m_table);
}

// Cancel keeps the window open. Save commits, and the window stays open if anything is still
// pending afterwards, so a failed commit does not close it. Discard, or no pending change, closes
// the session and accepts.
void TMainForm::closeEvent(QCloseEvent* e) {
    if (m_session.pending()) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Tabulo"),
            QStringLiteral("%1 modification(s) ne sont pas validées.\nLes valider avant de fermer ?")
                .arg(m_session.pendingCount()),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) return e->ignore();
        if (answer == QMessageBox::Save) {
            commitChanges();
            if (m_session.pending()) return e->ignore();
        }
    }
    m_session.close();
    e->accept();
}

// The keys are taken only while a session is open; otherwise F9 and F5 reach the editor as usual.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_memo && event->type() == QEvent::KeyPress && m_session.isOpen()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F9 || key == Qt::Key_F5) {
            key == Qt::Key_F9 ? S04Click() : S05Click();
            return true;
        }
    }
    // The wheel over the rows moves one row instead of scrolling.
    if (watched == m_grid->viewport() && event->type() == QEvent::Wheel && m_model->rowCount() > 0) {
        // A negative vertical delta, i.e. wheel down, steps one row forward; anything else steps
        // back.
        const int step = static_cast<QWheelEvent*>(event)->angleDelta().y() < 0 ? 1 : -1;
        const QModelIndex cur = m_grid->currentIndex();
        // Without a current cell the start is -1, so a forward step lands on row 0 and a back step
        // is clamped to 0. The last row is the upper bound, e.g. with 12 rows the result stays in
        // 0..11.
        const int row = std::clamp((cur.isValid() ? cur.row() : -1) + step, 0, m_model->rowCount() - 1);
        // Keeps the current cell's column, or column 0 when there is none.
        m_grid->setCurrentIndex(m_model->index(row, cur.isValid() ? cur.column() : 0));
        // Returning true stops the view from also scrolling.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Writes m_fields, the structure showTable last loaded, into the editor in either the column or
// the line form that TableStructure produces.
void TMainForm::exportStructure(bool columns) {
    m_memo->setPlainText(columns ? TableStructure::exportColumns(m_fields)
                                 : TableStructure::exportLine(m_fields));
}

// Acts on the current item, which the context menu set. The table is reloaded only when the
// session reports success and it is the table on display; the band is refreshed either way.
void TMainForm::emptyTable() {
    QListWidgetItem* it = m_tables->currentItem();
    if (!it) return;
    try {
        if (m_session.emptyTable(it->text()) && it->text() == m_table) showTable(m_table);
    } catch (const DbError& e) {
        fail(e.text());
    }
    updatePending();
}

// Needs a current row and a loaded structure. The first field of m_fields is looked up among the
// result columns, and nothing happens if the result lacks it; that column's value in the current
// row goes to StatementText::duplicate along with the editor text.
void TMainForm::duplicateRow() {
    const QModelIndex cur = m_grid->currentIndex();
    if (!cur.isValid() || m_fields.isEmpty()) return;
    const qsizetype col = m_model->rows().columnIndex(m_fields.first().name);
    if (col < 0) return;
    m_memo->setPlainText(StatementText::duplicate(m_memo->toPlainText(), m_table, m_fields,
                                                  m_model->rows().rows.at(cur.row()).value(col)));
}

// The editor's first two lines are passed as the two strings, with carriage returns removed; a
// missing line passes an empty string. The table is reloaded only when the session reports a
// positive count.
void TMainForm::replaceInColumn() {
    const QStringList lines = m_memo->toPlainText().split(u'\n');
    try {
        const int n = m_session.replaceInColumn(m_table, m_field, m_model->rows(),
                                                lines.value(0).remove(u'\r'), lines.value(1).remove(u'\r'));
        if (n > 0) showTable(m_table);
    } catch (const UserError& e) {
        fail(e.text());
    } catch (const DbError& e) {
        fail(e.text());
    }
    updatePending();
}

// Lines are built before the dialog. QSaveFile writes to a temporary file and replaces the target
// only on commit, so a failed write leaves any existing file as it was.
void TMainForm::exportRows() {
    const QStringList lines = StatementText::exportRows(m_model->rows());
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Exporter les lignes"), QString(),
                                                      QStringLiteral("txt (*.txt);;csv (*.csv)"));
    if (path.isEmpty()) return;
    QSaveFile f(path);
    // Any failure of open, write or commit reports the path with the file's error string.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text) ||
        f.write((lines.join(u'\n') + u'\n').toUtf8()) < 0 || !f.commit())
        fail(QStringLiteral("Le fichier %1 ne peut pas être écrit : %2.").arg(path, f.errorString()));
}

// The file is decoded as UTF-8 whatever its extension; a read failure is reported and the editor
// is left unchanged.
void TMainForm::openText() {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Ouvrir un fichier texte"), QString(),
                                     QStringLiteral("TXT (*.txt);;SQL (*.sql);;Tous (*)"));
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("Le fichier %1 ne peut pas être lu : %2.").arg(path, f.errorString()));
    m_memo->setPlainText(QString::fromUtf8(f.readAll()));
}

// Saves the editor text as UTF-8 as it stands, with no newline added, using the same QSaveFile
// steps as exportRows.
void TMainForm::saveText() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Sauvegarder la requête"),
                                                      QString(), QStringLiteral("txt (*.txt);;csv (*.csv)"));
    if (path.isEmpty()) return;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text) || f.write(m_memo->toPlainText().toUtf8()) < 0 ||
        !f.commit())
        fail(QStringLiteral("Le fichier %1 ne peut pas être écrit : %2.").arg(path, f.errorString()));
}

// The editor is cleared only if the user confirms.
void TMainForm::clearText() {
    if (Prompt::current().ask(QStringLiteral("Etes vous sur de voiloir effacer la requete ?")))
        m_memo->clear();
}

// Halves the height from 700 up and doubles it at 400 or below, e.g. 700 gives 350 and 350 gives
// 700. Heights from 401 to 699 are left as they are.
void TMainForm::toggleHeight() {
    if (height() >= 700)
        resize(width(), height() / 2);
    else if (height() <= 400)
        resize(width(), height() * 2);
}

// Each column's width is the wider of its title and its widest trimmed cell plus 10 pixels. On
// alternate calls the title width is halved first, so a column whose title is 80 pixels and widest
// cell 30 gets 80, then 40 on the next call; the flag flips at the end of every call.
void TMainForm::fitWidths() {
    // Repaints are held during the loop, so the grid redraws once at the end.
    m_grid->setUpdatesEnabled(false);
    const QFontMetrics fm(m_grid->font());
    for (int c = 0; c < m_model->columnCount(); ++c) {
        int width = fm.horizontalAdvance(m_model->rows().columns.at(c));
        if (m_halveTitles) width /= 2;
        for (int r = 0; r < m_model->rowCount(); ++r)
            width = std::max(width, fm.horizontalAdvance(m_model->rows().text(r, c).trimmed()) + 10);
        m_grid->setColumnWidth(c, width);
    }
    m_grid->setUpdatesEnabled(true);
    m_halveTitles = !m_halveTitles;
}

} // namespace qor
