#include "closing/ui/Tlistecashform.h"

#include "closing/CashMovements.h"
#include "closing/ClosedDays.h"
#include "closing/ui/BackOfficeFrame.h"
#include "closing/ui/Teditcashform.h"
#include "core/Clock.h"
#include "core/DbError.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/Skin.h"
#include "core/ui/TouchStyle.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScroller>
#include <QTableWidget>

namespace qor {

Tlistecashform::Tlistecashform(TillContext& ctx, const Skin* skin, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("Tlistecashform"));
    setAccessibleName(QStringLiteral("Mouvements de caisse du jour"));
    setWindowTitle(QStringLiteral("Mouvements de caisse du jour"));
    m_frame = std::make_unique<BackOfficeFrame>(
        this, ctx, skin, QStringLiteral(" Mouvements de caisse du jour"), QStringLiteral("btnfermer"));

    auto* tools = new QHBoxLayout;
    btnajouter = m_frame->button(QStringLiteral("Ajouter"), QStringLiteral("btnajouter"),
                                 QStringLiteral("Ajouter un mouvement de caisse"));
    if (skin) TouchStyle::setPicture(btnajouter, skin->picture(QStringLiteral("SKIN/append.png")));
    connect(btnajouter, &QPushButton::clicked, this, &Tlistecashform::btnajouterClick);
    tools->addWidget(btnajouter);
    m_dayLabel = new QLabel(this);
    m_dayLabel->setObjectName(QStringLiteral("LabelJour"));
    m_dayLabel->setWordWrap(true);
    tools->addWidget(m_dayLabel, 1);
    m_frame->body()->addLayout(tools);

    grid = new QTableWidget(0, 3, this);
    grid->setObjectName(QStringLiteral("gridcash"));
    grid->setAccessibleName(QStringLiteral("Mouvements de caisse de la journée"));
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("MONTANT"), QStringLiteral("DATE"), QStringLiteral("LIBELLE")});
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QScroller::grabGesture(grid->viewport(), QScroller::LeftMouseButtonGesture);
    m_frame->body()->addWidget(grid, 1);

    LabelTotal = new QLabel(this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setProperty("figure", true);
    LabelTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_frame->body()->addWidget(LabelTotal);

    m_edit = new Teditcashform(ctx, skin, this);
}

Tlistecashform::~Tlistecashform() = default;

void Tlistecashform::showEvent(QShowEvent* e) {
    m_frame->fit(640, 480);
    const qreal s = DesignScale::factor(this);
    grid->setColumnWidth(0, DesignScale::px(140, s));
    grid->setColumnWidth(1, DesignScale::px(150, s));
    grid->verticalHeader()->setDefaultSectionSize(DesignScale::px(36, s));
    QDialog::showEvent(e);
}

void Tlistecashform::run(const QDate& day) {
    setDay(day);
    exec();
}

void Tlistecashform::setDay(const QDate& day) {
    m_day = day;
    actulistecash();
}

void Tlistecashform::actulistecash() {
    const QList<CashMovement> list = CashMovements(*m_ctx.db).list(m_day);
    grid->setRowCount(int(list.size()));
    double total = 0;
    for (int i = 0; i < list.size(); ++i) {
        const CashMovement& m = list.at(i);
        auto* amount = new QTableWidgetItem(moneyText(m.value));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(i, 0, amount);
        grid->setItem(i, 1, new QTableWidgetItem(m.date.toString(QStringLiteral("dd/MM/yyyy"))));
        grid->setItem(i, 2, new QTableWidgetItem(m.label));
        total += m.value;
    }
    if (!list.isEmpty()) grid->selectRow(int(list.size()) - 1);
    LabelTotal->setText(QStringLiteral("Total des mouvements : ") + moneyText(total) + QStringLiteral(" €"));
    const bool closed = ClosedDays::isClosed(*m_ctx.db, m_day);
    btnajouter->setEnabled(!closed);
    m_dayLabel->setText(
        QStringLiteral("Journée du ") + m_day.toString(QStringLiteral("dd/MM/yyyy")) +
        (closed ? QStringLiteral(" : clôturée, aucun mouvement ne peut y être ajouté.") : QString()));
}

void Tlistecashform::btnajouterClick() {
    m_edit->exec();
    if (!m_edit->ok) return;
    try {
        const CashMovement m = CashMovements(*m_ctx.db).add(
            m_edit->editmontant->text(), m_edit->editlibelle->text(), Clock::now(), m_ctx.heurefinjour);
        if (m.date != m_day)
            Prompt::current().inform(
                QStringLiteral("Le mouvement est enregistré dans la journée en cours, du ") +
                m.date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("."));
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
    }
    actulistecash();
}

} // namespace qor
