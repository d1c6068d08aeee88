#pragma once
#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace qor {

struct TillContext;
class Skin;
class BackOfficeFrame;
class Teditcashform;

// The cash movements of a business day: amount, date and label in the order they
// were recorded, and the add button that runs the movement dialog. A movement is
// recorded in the business day of the moment it is made (the one this list opens on
// from the history's button); a closed day takes no movement.
class Tlistecashform : public QDialog {
    Q_OBJECT
  public:
    Tlistecashform(TillContext& ctx, const Skin* skin, QWidget* parent = nullptr);
    ~Tlistecashform() override;

    QTableWidget* grid = nullptr;
    QPushButton* btnajouter = nullptr;
    QLabel* LabelTotal = nullptr;
    Teditcashform& editcash() { return *m_edit; }

    // Shows the day's movements modally.
    void run(const QDate& day);
    // Loads the movements of a day.
    void setDay(const QDate& day);
    // (Re)loads the list of the day.
    void actulistecash();
    // Runs the movement dialog and records what it validated.
    void btnajouterClick();
    QDate day() const { return m_day; }

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    TillContext& m_ctx;
    std::unique_ptr<BackOfficeFrame> m_frame;
    Teditcashform* m_edit = nullptr;
    QLabel* m_dayLabel = nullptr;
    QDate m_day;
};

} // namespace qor
