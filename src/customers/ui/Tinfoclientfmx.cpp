/*
 * Builds a frameless modal card of labels for one customer: fill reads a CustomerCard from the
 * database and copies its texts into the labels, and showEvent then styles and sizes the dialog at
 * the current design scale. The visit highlight is kept between the two calls, because the style
 * that shows it is only set when the card appears.
 */
#include "customers/ui/Tinfoclientfmx.h"

#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchForm.h"
#include "customers/CustomerCard.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qor {

Tinfoclientfmx::Tinfoclientfmx(TillContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("Tinfoclientfmx"));
    setAccessibleName(QStringLiteral("Informations sur le client"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    TouchForm::titleBand(this, {}, QStringLiteral("btnclose"));
    // The title label is created by the title band and looked up by its object name, so fill can
    // write the customer's title into it.
    LabelTitre = findChild<QLabel*>(QStringLiteral("LabelTitre"));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 10, 16, 0);
    body->setSpacing(10);
    auto label = [&](const char* name, const char* accessible) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setAccessibleName(QString::fromUtf8(accessible));
        l->setWordWrap(true);
        body->addWidget(l);
        return l;
    };
    LabelPassages = label("LabelPassages", "Nombre de passages");
    LabelTotal = label("LabelTotal", "Total dépensé");
    LabelAnniversaire = label("LabelAnniversaire", "Date anniversaire");
    MemoClient = label("MemoClient", "Mémo du client");
    MemoClient->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MemoClient->setStyleSheet(
        QStringLiteral("background: white; color: #111; border: 1px solid #888; padding: 6px;"));
    // A stretch of 1 gives the memo whatever height the three single-line labels leave.
    body->addWidget(MemoClient, 1);
    root->addLayout(body, 1);
}

void Tinfoclientfmx::fill(int id, const QString& nomCli) {
    const CustomerCard card = CustomerCard::read(*m_ctx.db, id, nomCli);
    LabelTitre->setText(card.title);
    LabelPassages->setText(card.visitsText);
    // Kept rather than styled here, because showEvent rebuilds the whole stylesheet each time the
    // card appears.
    m_highlighted = card.visitsHighlighted;
    LabelTotal->setText(card.totalText);
    LabelAnniversaire->setText(card.birthdayText);
    MemoClient->setText(card.memo);
}

void Tinfoclientfmx::showEvent(QShowEvent* e) {
    const qreal s = DesignScale::factor(this);
    // The dialog's style is rebuilt at the current scale on each show. Below, an empty style on
    // the visit label clears the red of a previously highlighted customer when the card is reused.
    setStyleSheet(TouchForm::style(m_ctx, objectName(), s));
    // Every tenth visit: in red and one and a half times the height.
    LabelPassages->setStyleSheet(m_highlighted
                                     ? QStringLiteral("color: #d01010; font-weight: bold; font-size: %1px;")
                                           .arg(DesignScale::px(27, s))
                                     : QString());
    TouchForm::fingerSized(this, s);
    // Each line as high as its text, the larger visit count included.
    for (QLabel* l : {LabelPassages, LabelTotal, LabelAnniversaire}) {
        // Polishing first makes fontMetrics reflect the stylesheet's font size, so the larger
        // visit count gets its full line height.
        l->ensurePolished();
        l->setMinimumHeight(l->fontMetrics().height() + DesignScale::px(6, s));
    }
    resize(DesignScale::fit(this, {560, 420}).expandedTo(minimumSizeHint()));
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

} // namespace qor
