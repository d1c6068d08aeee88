#pragma once
#include <QDialog>
#include <QStringList>

namespace qor {

struct TillContext;

// The choice of what a split bill counts ("couverts", "repas"...): one large button
// per name of "libelleFiche.txt". current is the name chosen, the first one when the
// dialog is closed without a choice.
class Tlibellefichefmx : public QDialog {
    Q_OBJECT
  public:
    Tlibellefichefmx(TillContext& ctx, const QStringList& names, QWidget* parent = nullptr);
    QString current;

    // Shows the names and gives the one touched (the first when none is).
    static QString pick(TillContext& ctx, const QStringList& names, QWidget* parent);
};

} // namespace qor
