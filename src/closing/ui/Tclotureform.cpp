/*
 * Shows one business day's end-of-day report and runs its closing. setDay() stores the day, and
 * refresh() reads from the database whether the day is closed, its figures and, when closed, its
 * stored closing stamp. It then rewrites the state label, the report preview and the state of each
 * button. The Z button hands the day to the free btnzClick function, shows its outcome and
 * problems in French prompts, and refreshes. The A4 button opens the archived PDF of a closed day.
 */
#include "closing/ui/Tclotureform.h"

#include "checkout/TicketRecorder.h"
#include "closing/ClosedDays.h"
#include "closing/DayClosing.h"
#include "closing/DayFigures.h"
#include "closing/ZButton.h"
#include "closing/ZReport.h"
#include "closing/ui/BackOfficeFrame.h"
#include "core/Clock.h"
#include "core/DbError.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/Skin.h"
#include "core/ui/TouchStyle.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScroller>
#include <QTextBrowser>
#include <QUrl>

namespace qor {

namespace {

QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Built once, on the first call; it gives French day and month names whatever the system locale
// is.
const QLocale& french() {
    static const QLocale fr(QLocale::French, QLocale::France);
    return fr;
}

} // namespace

Tclotureform::Tclotureform(TillContext& ctx, const Skin* skin, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("Tclotureform"));
    setAccessibleName(QStringLiteral("Clôture de la journée"));
    setWindowTitle(QStringLiteral("Clôture de la journée"));
    // The frame lives as long as the dialog; its close button, named btnfermer, rejects the
    // dialog.
    m_frame = std::make_unique<BackOfficeFrame>(this, ctx, skin, QStringLiteral(" Clôture de la journée (Z)"),
                                                QStringLiteral("btnfermer"));

    auto* days = new QHBoxLayout;
    btnjourprec = m_frame->button(QStringLiteral("◀"), QStringLiteral("btnjourprec"),
                                  QStringLiteral("Journée précédente"));
    btnjoursuiv = m_frame->button(QStringLiteral("▶"), QStringLiteral("btnjoursuiv"),
                                  QStringLiteral("Journée suivante"));
    LabelJour = new QLabel(this);
    LabelJour->setObjectName(QStringLiteral("LabelJour"));
    LabelJour->setAccessibleName(QStringLiteral("Journée choisie"));
    LabelJour->setProperty("figure", true);
    LabelJour->setAlignment(Qt::AlignCenter);
    // Each arrow moves one calendar day from the shown day and reloads everything through
    // setDay(); refresh() decides whether the forward arrow is enabled.
    connect(btnjourprec, &QPushButton::clicked, this, [this] { setDay(m_day.addDays(-1)); });
    connect(btnjoursuiv, &QPushButton::clicked, this, [this] { setDay(m_day.addDays(1)); });
    days->addWidget(btnjourprec);
    days->addWidget(LabelJour, 1);
    days->addWidget(btnjoursuiv);
    m_frame->body()->addLayout(days);

    LabelEtat = new QLabel(this);
    LabelEtat->setObjectName(QStringLiteral("LabelEtat"));
    LabelEtat->setAccessibleName(QStringLiteral("État de la journée"));
    m_frame->body()->addWidget(LabelEtat);

    apercu = new QTextBrowser(this);
    apercu->setObjectName(QStringLiteral("apercu"));
    apercu->setAccessibleName(QStringLiteral("Rapport de fin de journée"));
    apercu->setOpenLinks(false);
    // A finger drag scrolls the report, since link clicks are not followed inside the preview.
    QScroller::grabGesture(apercu->viewport(), QScroller::LeftMouseButtonGesture);
    m_frame->body()->addWidget(apercu, 1);

    auto* actions = new QHBoxLayout;
    btna4 = m_frame->button(QStringLiteral("Copie A4"), QStringLiteral("btna4"),
                            QStringLiteral("Ouvrir la copie A4 du rapport définitif"));
    connect(btna4, &QPushButton::clicked, this, &Tclotureform::btna4Click);
    // The Z button's text and accessible name depend on the day's state, so refresh() sets them.
    btnz = m_frame->button(QString(), QStringLiteral("btnz"), QString());
    connect(btnz, &QPushButton::clicked, this, &Tclotureform::btnzClick);
    actions->addWidget(btna4);
    actions->addStretch(1);
    actions->addWidget(btnz);
    m_frame->body()->addLayout(actions);
}

// Defined here, where BackOfficeFrame is a complete type, because std::unique_ptr must see the
// full type to destroy it.
Tclotureform::~Tclotureform() = default;

void Tclotureform::showEvent(QShowEvent* e) {
    // fit() runs first because it sets every button's minimum size to the touch size; the wider
    // minimum for the two action buttons has to come after it to last.
    m_frame->fit(900, 660);
    const qreal s = DesignScale::factor(this);
    for (QPushButton* b : {btnz, btna4})
        b->setMinimumWidth(DesignScale::px(220, s));
    // Polishing first applies the style sheet's font size, so the metrics give the real line
    // height. The state text always has two lines, and two lines plus 4 pixels keep the layout
    // from jumping between days.
    LabelEtat->ensurePolished();
    LabelEtat->setMinimumHeight(2 * LabelEtat->fontMetrics().height() + 4);
    QDialog::showEvent(e);
}

void Tclotureform::run(const QDate& day) {
    // setDay() comes before exec() so the first frame already shows the day's report.
    setDay(day);
    exec();
}

void Tclotureform::setDay(const QDate& day) {
    m_day = day;
    refresh();
}

void Tclotureform::refresh() {
    Database& db = *m_ctx.db;
    LabelJour->setText(french().toString(m_day, QStringLiteral("dddd d MMMM yyyy")));
    m_closed = ClosedDays::isClosed(db, m_day);
    const DayFigures f = DayFigures::read(db, m_day);
    QString state;
    if (m_closed) {
        const DayClosing::Stored s = DayClosing(db).stored(m_day);
        // The stored stamp carries a two-digit year, and the "20" prefix completes it for parsing;
        // a stamp that does not parse gives the sentence without date and time.
        const QDateTime at =
            QDateTime::fromString(QStringLiteral("20") + s.stamp, QStringLiteral("yyyyMMddHHmmss"));
        state = at.isValid() ? QStringLiteral("Journée clôturée le %1 à %2.")
                                   .arg(dayText(at.date()), at.time().toString(QStringLiteral("HH:mm")))
                             : QStringLiteral("Journée clôturée.");
    } else {
        state = QStringLiteral("Journée ouverte : le rapport ci-dessous est provisoire.");
    }
    state += QStringLiteral("\n%1 ticket(s), total de la journée : %2 €")
                 .arg(f.ticketCount)
                 .arg(moneyText(f.turnover));
    LabelEtat->setText(state);
    // The page as archived; the on-screen viewer knows no "&bullet;".
    apercu->setHtml(
        zreportOf(m_ctx, f, m_closed).html.replace(QStringLiteral("&bullet;"), QStringLiteral("•")));
    btnz->setText(m_closed ? QStringLiteral("Réimprimer le Z") : QStringLiteral("Clôturer (Z)"));
    btnz->setAccessibleName(m_closed ? QStringLiteral("Réimprimer le rapport définitif de la journée")
                                     : QStringLiteral("Imprimer le brouillon et clôturer la journée"));
    // An open day with no ticket cannot be closed, while a closed day can always be reprinted.
    btnz->setEnabled(f.ticketCount > 0 || m_closed);
    // Only a closed day has a definitive report, and so an A4 copy.
    btna4->setEnabled(m_closed);
    // No day after the business day of now: it has no ticket yet.
    btnjoursuiv->setEnabled(m_day < TicketRecorder::businessDate(Clock::now(), m_ctx.heurefinjour).first);
}

void Tclotureform::btnzClick() {
    ZRun run;
    try {
        // The call is qualified so that it reaches the free function of the same name rather than
        // this member.
        run = qor::btnzClick(m_ctx, m_day, charts);
    } catch (const UserError& e) {
        // A refused run shows its message and returns before refresh(), leaving the screen as it
        // was.
        Prompt::current().inform(e.text());
        return;
    }
    if (run.kind == ZRun::Kind::Closed) {
        QString done = QStringLiteral("La journée du %1 est clôturée.").arg(dayText(m_day));
        // Any months closed along with the day follow on a second line of the same message.
        QStringList months;
        for (const QDate& m : run.outcome.months)
            months << french().toString(m, QStringLiteral("MMMM yyyy"));
        if (!months.isEmpty())
            done += QStringLiteral("\rClôture mensuelle : ") + months.join(QStringLiteral(", ")) +
                    QStringLiteral(".");
        Prompt::current().inform(done);
    }
    // Problems are shown whatever the run's kind, one prompt each, after the closing message.
    for (const QString& p : run.problems)
        Prompt::current().inform(p);
    // The day may now be closed, so the state, the report and the buttons are redrawn.
    refresh();
}

void Tclotureform::btna4Click() {
    const QString pdf = lastA4Copy(m_ctx, m_day);
    // An empty path means the archive has no copy of this day's report.
    if (pdf.isEmpty()) {
        Prompt::current().inform(QStringLiteral("La copie A4 du rapport du %1 n'est pas dans les archives "
                                                "(ou pas encore prête).\rRéimprimez le Z pour la refaire.")
                                     .arg(dayText(m_day)));
        return;
    }
    // The path is made absolute so that the file URL handed to the desktop is complete.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(pdf).absoluteFilePath()));
}

} // namespace qor
