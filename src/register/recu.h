#pragma once

#include "register/ligneticket.h"
#include "register/totauxticket.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

class Image;
class Surface;

// The one drawing of a ticket, on the screen and on the receipt printer alike: the header
// picture, twelve empty lines, the titles in bold (what the paper is, see titresRecu), every
// line (description, size and colour, right-aligned amounts, payments and change in bold), what
// is handed back by each means in bold (Remboursements: those lines print there, not where
// they stand), the VAT, the total and the remaining amount in bold, and the date. Texts keep a
// 2 mm margin on both sides; a long description wraps. The target's own font is used; only bold
// is switched. Returns the ticket's sums.
TotauxTicket imprimerTicket(Surface& ticket, const QList<LigneTicket>& lignes, const Image& entete,
                            const QDateTime& maintenant, const QStringList& titres = {});

// The ticket on the screen, drawn again after each entry: when the lines already drawn are
// still the first lines of the ticket (a scan adds one), only the new lines, the totals and the
// date are drawn again; otherwise the whole ticket. The drawing is the same either way.
class TicketAffiche {
  public:
    TotauxTicket dessiner(Surface& ecran, const QList<LigneTicket>& lignes, const Image& entete,
                          const QDateTime& maintenant);

  private:
    struct Dessine;
    std::shared_ptr<Dessine> dessine_; // what the last drawing left, to go on from
};

// The receipt's margin on either side, in twips: 2 mm.
double margeRecu();

// Prints one line ending at the right margin of the target.
void imprimerADroite(Surface& ticket, const QString& texte);

// What a printed receipt says of itself, and the ticket on the screen does not: below the
// ticket, its number, its VAT per rate (amount without VAT, VAT, amount with VAT), the shop's
// identity as the settings give it, the program that printed it and the signature's excerpt;
// at its top, what the paper is when it is no plain receipt.
struct MentionsRecu {
    std::optional<qint64> numero;
    QStringList boutique; // the shop's name, address, SIRET, VAT number: the lines set, in order
    QString programme;    // "TALMIR_vestimentaire 1.2.3"
    QString signature;    // the excerpt of the closed ticket's signature
    // A closed ticket printed again: its duplicate's rank ("DUPLICATA n° 2", at the top and
    // at the end) and when it is printed again.
    std::optional<int> duplicata;
    QDateTime reimpression;
    // A cancelling ticket: the ticket it cancels ("ANNULATION du ticket n° 55").
    std::optional<qint64> annule;
    // The till's ticket printed while open: no receipt ("TICKET NON SOLDÉ"), neither VAT per
    // rate nor signature.
    bool nonSolde = false;
};
// The lines at the top of the receipt, under the header picture: the duplicate's rank and the
// reprint's date, the ticket a cancelling ticket cancels, or that an open ticket is no receipt.
QStringList titresRecu(const MentionsRecu& m);
void imprimerMentions(Surface& ticket, const QList<LigneTicket>& lignes, const MentionsRecu& m);

// A whole printed receipt: the ticket under its titles, then its mentions. `date`: when the
// ticket was closed (now, for an open ticket).
TotauxTicket imprimerRecu(Surface& ticket, const QList<LigneTicket>& lignes, const Image& entete,
                          const QDateTime& date, const MentionsRecu& m);
