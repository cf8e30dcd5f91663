#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
struct Services;

// The tab "Journaux": today's date and the day's cash journal.
class JournauxTab : public QWidget {
    Q_OBJECT
  public:
    explicit JournauxTab(Services& services, QWidget* parent = nullptr);

    // Start-up: today's date, "dd/mm/yyyy".
    void setAujourdhui(const QString& date);

    // "Journal de Caisse d'aujourd'hui": the closed tickets of the day shown in `aujourd`,
    // printed on the A4 printer. The till's displays are left as they are.
    void journalAujourdhui_Click();

    // "Clôture du jour": once the operator confirms, the daily closures of the days left
    // unclosed and today's (with the monthly and yearly ones due); today's report printed on the
    // A4 printer, and on the receipt printer too when the operator asks. The till's tickets
    // still open with something on them are named first: the paid ones may be terminated as
    // they stand, so that they are in the closure; a closure made without some of them says
    // which in its report; otherwise none is made.
    void clotureDuJour_Click();

    // Called once tickets of this till were terminated here: the till goes on to its next one.
    void setApresTicketsTermines(std::function<void()> suite) {
        apresTicketsTermines_ = std::move(suite);
    }

  private:
    // The operator's choice for the till's open tickets, before its closure. Gives the report's
    // lines on those left open (none when there are none), or nothing when the closure is not to
    // be made (the operator finishes them first, or they could not be read or terminated: told).
    std::optional<QStringList> reglerTicketsOuverts(const QString& caisse);

    Services& services_;
    QLineEdit* aujourd;
    QPushButton* journalAujourdhui;
    QPushButton* clotureDuJour;
    std::function<void()> apresTicketsTermines_;
};
