#pragma once
#include "core/Database.h"

#include <QList>
#include <QString>

namespace qor {

// One component of a composed article (a menu): the article sold, its label, quantity
// and price inside the group.
struct GroupComponent {
    qint64 key = 0; // GA_AUTOINC
    int group = 0;  // CODEGROUPE
    int article = 0;
    QString name;
    double quantity = 1;
    double price = 0;
    int position = 0;
    bool offered = false; // sold with the group and offered: a "¤" counter-line cancels it
};

// The composition of the composed articles, as the group editor keeps it. Only live
// articles are added, and never a group that contains the group being edited
// (directly or through other groups): selling it would never end.
class ArticleGroups {
  public:
    explicit ArticleGroups(Database& db) : m_db(db) {}

    QList<GroupComponent> components(int group);
    // Adds the article at the end of the group, with its designation and price.
    GroupComponent add(int group, int article);
    void remove(qint64 key);
    // Saves the label, quantity and price of a component; refuses an empty label and
    // a quantity that is not above 0.
    void update(const GroupComponent& c);
    // An offered component is written at its price and cancelled by its "¤" counter-line,
    // so that it shows as offered on the ticket and in the reports; a charged one is
    // written at its price.
    void setOffered(qint64 key, bool offered);
    // Swaps the component with its neighbour in its own group; false at either end.
    bool move(qint64 key, bool up);

  private:
    bool contains(int group, int article);
    Database& m_db;
};

} // namespace qor
