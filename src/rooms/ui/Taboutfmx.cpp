/*
 * Runs the "Informations logiciel" screen. It shows the version and lets the two idle lines of the
 * customer display be edited. It also offers a calculator, a check of the chain of sales, payments
 * and closings, and two buttons that start an outside program and then end the till. FormShow
 * loads the idle lines and runs the dialog. The close button and every rejection go through
 * closeAndSave, which stores the lines, copies them into the till context and sends them to the
 * display. Styling is built in showEvent from the screen's scale factor.
 */
#include "rooms/ui/Taboutfmx.h"

#include "closing/ChainCheck.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/Skin.h"
#include "core/ui/TouchStyle.h"
#include "printing/CustomerDisplay.h"
#include "rooms/IdleLines.h"
#include "rooms/OutsideProgram.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qor {

namespace {

// An idle line as the pole display shows it: a black block marks where the next
// character goes.
class IdleLineEdit : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    // The base class paints the text and its own caret first. The block is drawn over them only
    // while the field has focus. It starts at the caret's centre, is one 'M' wide and is lowered
    // by 7 design pixels, keeping at least 2 pixels of height. For example, a 30 px caret with a 7
    // px lowering gives a block 23 px high.
    void paintEvent(QPaintEvent* e) override {
        QLineEdit::paintEvent(e);
        if (!hasFocus()) return;
        QPainter p(this);
        const QRect caret = cursorRect();
        const int lower = DesignScale::px(7, DesignScale::factor(this));
        const int w = fontMetrics().horizontalAdvance(u'M');
        p.fillRect(QRect(caret.center().x(), caret.top() + lower, w, std::max(2, caret.height() - lower)),
                   Qt::black);
    }
};

// Buttons take no focus, so touching one leaves the keyboard focus in the idle line being typed,
// where the block caret is drawn.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& accessible) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(accessible);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

Taboutfmx::Taboutfmx(TillContext& ctx, const Skin* skin, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("Taboutfmx"));
    setAccessibleName(QStringLiteral("Informations logiciel"));
    setWindowTitle(QStringLiteral("Informations logiciel"));
    setModal(true);
    // This is the default way to end. Because endTill is a public member, it can be replaced
    // before the dialog is used.
    endTill = [] { QCoreApplication::exit(0); };

    auto* root = new QVBoxLayout(this);
    auto* strip = new QHBoxLayout;
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setAccessibleName(QStringLiteral("Logo"));
    // With no skin, or a skin without logo.png, the label stays empty and showEvent hides it.
    if (skin && skin->has(QStringLiteral("logo.png")))
        m_logo->setPixmap(skin->picture(QStringLiteral("logo.png")));
    strip->addWidget(m_logo);
    auto* title = new QLabel(QStringLiteral("Informations logiciel"), this);
    title->setObjectName(QStringLiteral("titre"));
    strip->addWidget(title, 1);
    btncalc = button(this, "btncalc", QStringLiteral("Calc"), QStringLiteral("Calculatrice"));
    btnclose = button(this, "btnclose", QStringLiteral("X"), QStringLiteral("Fermer et enregistrer"));
    if (skin) {
        TouchStyle::setPicture(btncalc, skin->picture(QStringLiteral("skin/calc.png")));
        TouchStyle::setPicture(btnclose, skin->picture(QStringLiteral("skin/close.png")));
    }
    strip->addWidget(btncalc);
    strip->addWidget(btnclose);
    root->addLayout(strip);

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Version du logiciel"));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    root->addWidget(Memo1, 1);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panelafficheur"));
    auto* lines = new QVBoxLayout(panel);
    auto* caption = new QLabel(QStringLiteral("Texte de l'afficheur client au repos"), panel);
    caption->setObjectName(QStringLiteral("labelafficheur"));
    lines->addWidget(caption);
    // One validator, owned by the dialog, serves both lines. It accepts up to IdleLines::maxLength
    // characters taken from letters, digits, space, /, *, -, + and the dot. setMaxLength below
    // enforces the same length limit while typing.
    const auto* allowed = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[/*\\-+ A-Za-z0-9.]{0,%1}").arg(IdleLines::maxLength)), this);
    // The loop writes each new widget through a pointer to its member, so Edit1 and Edit2 are set
    // before their names are given below.
    for (QLineEdit** edit : {&Edit1, &Edit2}) {
        *edit = new IdleLineEdit(panel);
        (*edit)->setMaxLength(IdleLines::maxLength);
        (*edit)->setValidator(allowed);
        lines->addWidget(*edit);
    }
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("Première ligne de l'afficheur client"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setAccessibleName(QStringLiteral("Deuxième ligne de l'afficheur client"));
    root->addWidget(panel);

    auto* actions = new QHBoxLayout;
    btnconfig = button(this, "btnconfig", QStringLiteral("Configurateur"),
                       QStringLiteral("Lancer le configurateur (ferme la caisse)"));
    btnmaj = button(this, "btnmaj", QStringLiteral("Mise à jour logiciel"),
                    QStringLiteral("Lancer la mise à jour du logiciel (ferme la caisse)"));
    btnintegrite = button(this, "btnintegrite", QStringLiteral("Test d'intégrité"),
                          QStringLiteral("Vérifier la chaîne des ventes, règlements et clôtures"));
    actions->addWidget(btnconfig);
    actions->addWidget(btnmaj);
    actions->addWidget(btnintegrite);
    root->addLayout(actions);

    connect(btnclose, &QPushButton::clicked, this, &Taboutfmx::closeAndSave);
    connect(btncalc, &QPushButton::clicked, this, [] { TouchStyle::startCalculator(); });
    connect(btnconfig, &QPushButton::clicked, this, [this] {
        startAndEnd(OutsideProgram::configurator(),
                    m_ctx.cmd.isEmpty() ? QStringList() : QStringList{m_ctx.cmd});
    });
    connect(btnmaj, &QPushButton::clicked, this, [this] { startAndEnd(OutsideProgram::updater(), {}); });
    connect(btnintegrite, &QPushButton::clicked, this, &Taboutfmx::integrity);
}

void Taboutfmx::FormShow() {
    Memo1->setPlainText(QStringLiteral("\nVersion %1").arg(QStringLiteral(QOR_VERSION)));
    Memo1->setAlignment(Qt::AlignCenter);
    // Selecting all before aligning centres every paragraph of the text.
    Memo1->selectAll();
    Memo1->setAlignment(Qt::AlignCenter);
    // Moving to the start clears the selection.
    Memo1->moveCursor(QTextCursor::Start);
    // The stored lines go through IdleLines::clean before they reach the fields.
    const IdleLines l = IdleLines::read(*m_ctx.db);
    Edit1->setText(IdleLines::clean(l.line1));
    Edit2->setText(IdleLines::clean(l.line2));
    // The dialog is shown modally, and FormShow returns only after it has closed.
    exec();
}

void Taboutfmx::showEvent(QShowEvent* e) {
    const qreal s = DesignScale::factor(this);
    const auto px = [s](qreal v) { return QString::number(DesignScale::px(v, s)); };
    // The style sheet is rebuilt at each showing, so every pixel size follows the scale factor of
    // the screen the dialog is on. The border colour, the radius and the 16-pixel font size each
    // fill two places.
    setStyleSheet(
        QStringLiteral(
            "#Taboutfmx { background: %1; border: 2px solid %2; }"
            "QLabel#titre { font-family: Arial; font-size: %3px; font-weight: bold; }"
            "QTextEdit { font-family: Arial; font-size: %4px; font-weight: bold; border: none;"
            " background: transparent; }"
            "QFrame#panelafficheur { background: black; border-radius: %5px; }"
            "QLabel#labelafficheur { color: white; font-family: Arial; font-size: %6px; }"
            "QLineEdit { font-family: 'Courier New', monospace; font-size: %7px; color: #00a000;"
            " background: white; }"
            "QPushButton { font-family: Arial; font-size: %6px; font-weight: bold; background: white;"
            " border: 2px solid %2; border-radius: %5px; min-height: %8px; padding: 0 %5px; }"
            "QPushButton:pressed { background: #ccc; }")
            .arg(TouchStyle::css(m_ctx.couleurfond), TouchStyle::css(m_ctx.couleurbordure), px(22), px(20),
                 px(8), px(16), px(26 * DesignScale::fontPixels), px(TouchStyle::fingerSize)));
    for (QPushButton* b : {btncalc, btnclose})
        b->setFixedSize(DesignScale::px(TouchStyle::fingerSize, s),
                        DesignScale::px(TouchStyle::fingerSize, s));
    for (QPushButton* b : {btncalc, btnclose})
        if (!b->icon().isNull()) b->setIconSize(b->size() - QSize(4, 4));
    const int logo = DesignScale::px(TouchStyle::fingerSize, s);
    // A logo is fitted into a box three finger sizes wide and one high, keeping its shape. For
    // example, with a 60 px finger size the box is 180 × 60, and a 400 × 100 picture gets 180 ×
    // 45.
    if (m_logo->pixmap().isNull())
        m_logo->hide();
    else
        m_logo->setFixedSize(m_logo->pixmap().size().scaled(QSize(logo * 3, logo), Qt::KeepAspectRatio));
    // The pixmap is then stretched to fill that fixed label size.
    m_logo->setScaledContents(true);
    layout()->setContentsMargins(QMargins(1, 1, 1, 1) * DesignScale::px(12, s));
    resize(DesignScale::fit(this, {640, 480}));
    DesignScale::centre(this);
    QDialog::showEvent(e);
    // Focus goes to the first idle line after the base class has shown the dialog, so its block
    // caret appears and typing starts there.
    Edit1->setFocus();
}

// Every rejection, not only Escape, saves and closes, so this screen is never left without the
// lines being stored.
void Taboutfmx::reject() {
    closeAndSave();
}

void Taboutfmx::closeAndSave() {
    const IdleLines l{Edit1->text(), Edit2->text()};
    IdleLines::save(*m_ctx.db, l);
    // The till context takes the same text that was just saved, and affichelcdpub is then called
    // with that context.
    m_ctx.afficheurlcd1 = l.line1;
    m_ctx.afficheurlcd2 = l.line2;
    accept();
    // The display shows the new text at once; a display that fails says so after the
    // screen has closed, the lines being saved.
    try {
        affichelcdpub(m_ctx);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
    }
}

void Taboutfmx::startAndEnd(const QString& program, const QStringList& arguments) {
    // The question comes first; answering no leaves everything as it was, with nothing started and
    // nothing saved.
    if (!Prompt::current().ask(
            QStringLiteral("Le configurateur fermera\rl'application en cours.\rVoulez-vous continuer ?")))
        return;
    try {
        // If the start fails, its message is shown and the dialog stays open, with the till
        // running and the lines not yet saved.
        OutsideProgram::start(program, m_ctx.DefaultPath, arguments);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    // What was typed in the idle lines is kept before the till ends.
    IdleLines::save(*m_ctx.db, {Edit1->text(), Edit2->text()});
    accept();
    // endTill runs after the dialog has closed; by default it exits the application with code 0.
    endTill();
}

void Taboutfmx::integrity() {
    // The wait cursor is restored on every path. On success it is restored before the report
    // appears, and on any exception before the exception is rethrown, so a failing check cannot
    // leave the cursor stuck.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString report;
    try {
        report = ChainCheck::run(*m_ctx.db).report();
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    Prompt::current().inform(report);
}

} // namespace qor
