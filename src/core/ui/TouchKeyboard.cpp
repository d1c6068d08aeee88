/*
 * Lays out a grid of keys for a line edit: one button per character of each row string, plus a
 * space bar in text mode and an erase key. Every key is kept in m_keys so setKeySize() can size
 * them together and key() can find one by its label; keys never take focus, so the edit keeps it.
 */
#include "core/ui/TouchKeyboard.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace qor {

TouchKeyboard::TouchKeyboard(QLineEdit* target, Keys keys, QWidget* parent)
    : QWidget(parent), m_target(target) {
    setObjectName(QStringLiteral("clavier"));
    setAccessibleName(QStringLiteral("Clavier"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    QStringList rows = {QStringLiteral("AZERTYUIOP"), QStringLiteral("QSDFGHJKLM"), QStringLiteral("WXCVBN")};
    if (keys == Keys::Text) {
        rows.prepend(QStringLiteral("1234567890"));
        // The last row becomes "WXCVBN'-.É", ten keys like the rows above.
        rows.last() += QStringLiteral("'-.É");
    }
    auto add = [&](const QString& text, const QString& name, const QString& accessible, int row, int col,
                   int span) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAccessibleName(accessible);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setProperty("touchKey", true);
        grid->addWidget(b, row, col, 1, span);
        m_keys << b;
        return b;
    };
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QString letter = rows.at(r).mid(c, 1);
            auto* b =
                add(letter, QStringLiteral("touche") + letter, QStringLiteral("Touche ") + letter, r, c, 1);
            connect(b, &QPushButton::clicked, this, [this, letter] { type(letter); });
        }
    // Letters: three rows, and the erase key takes columns 6 to 9 of the "WXCVBN" row (span 10 - 6
    // = 4). Text: four rows, so a fifth row holds the space bar in columns 0 to 7 and erase in 8
    // and 9.
    const int last = int(rows.size()) - 1;
    const int used = int(rows.last().size());
    if (keys == Keys::Text) {
        auto* space = add(QStringLiteral("Espace"), QStringLiteral("toucheEspace"), QStringLiteral("Espace"),
                          last + 1, 0, 8);
        connect(space, &QPushButton::clicked, this, [this] { type(QStringLiteral(" ")); });
    }
    auto* back = add(QStringLiteral("<-"), QStringLiteral("toucheEffacer"),
                     QStringLiteral("Effacer le dernier caractère"), keys == Keys::Text ? last + 1 : last,
                     keys == Keys::Text ? 8 : used, keys == Keys::Text ? 2 : 10 - used);
    connect(back, &QPushButton::clicked, this, [this] {
        // QLineEdit::backspace removes the selected text when there is a selection, else the
        // character before the cursor.
        if (!m_target->text().isEmpty()) m_target->backspace();
    });
}

// Moving to the end without selecting drops any selection, so keys append to a selected preset
// instead of replacing it; an insert the validator or length refuses changes nothing.
void TouchKeyboard::type(const QString& text) {
    // Through the line edit, so that its validator and length limit apply.
    m_target->end(false);
    m_target->insert(text);
}

void TouchKeyboard::setKeySize(int width, int height, int fontPixels) {
    for (QPushButton* b : std::as_const(m_keys)) {
        b->setMinimumSize(width, height);
        QFont f = b->font();
        f.setPixelSize(fontPixels);
        f.setBold(true);
        b->setFont(f);
    }
}

// First key whose label matches, e.g. "Espace" or "<-"; null when none does.
QPushButton* TouchKeyboard::key(const QString& text) const {
    for (QPushButton* b : m_keys)
        if (b->text() == text) return b;
    return nullptr;
}

} // namespace qor
