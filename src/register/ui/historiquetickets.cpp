/*
 * Builds and runs the ticket history dialog: a search box and a table of closed tickets on the
 * left, the selected ticket drawn as a receipt on the right, and buttons to reprint it as a
 * duplicate or to cancel it. Control runs from chercher, which refills the table and selects its
 * first row, to montrer, which the selection change triggers: it reads the whole ticket into
 * montre_ and redraws the receipt. reimprimer and annuler act only on montre_. The screen and the
 * paper both draw through imprimerRecu, with the header image loaded by entete_ and the receipt's
 * notes from mentions. After a cancellation, the search is run again on the new ticket number, so
 * the list and montre_ are rebuilt from the database.
 */
#include "register/ui/historiquetickets.h"

#include "common/formats.h"
#include "frame/dialogues.h"
#include "frame/services.h"
#include "platform/horloge.h"
#include "printing/rolesimprimantes.h"
#include "printing/serviceimpression.h"
#include "printing/surface.h"
#include "printing/ui/picturebox.h"
#include "register/motscaisse.h"
#include "register/recu.h"
#include "register/remboursements.h"
#include "register/ui/mentionsboutique.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString titre() {
    return QStringLiteral("Historique des tickets");
}

QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    // Enter belongs to the search box: no button of the window is pressed by it.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Text of the Genre column: a cancelling ticket names the ticket it cancels, for example
// "Annulation du n° 42"; any other genre shows as "Vente".
QString genreAffiche(const historique::TicketTrouve& t) {
    return t.genre == textefiscal::Genre::Annulation
               ? QStringLiteral("Annulation du n° %1").arg(t.annule)
               : QStringLiteral("Vente");
}
} // namespace

// The constructor runs a first search with the search box still empty, so the window opens on
// whatever historique::chercher gives for an empty text.
HistoriqueTickets::HistoriqueTickets(Services& services, QString caisse, QString vendeur,
                                     QWidget* parent)
    : QDialog(parent), services_(services), caisse_(std::move(caisse)),
      vendeur_(std::move(vendeur)) {
    setObjectName(QStringLiteral("HistoriqueTickets"));
    setWindowTitle(titre());
    construire();
    chercher();
}

HistoriqueTickets::~HistoriqueTickets() = default;

void HistoriqueTickets::construire() {
    auto* legende =
        new QLabel(QStringLiteral("N° de ticket, date (jj/mm/aaaa) ou montant (12,50) :"), this);
    legende->setObjectName(QStringLiteral("legendeRecherche"));
    recherche = new QLineEdit(this);
    recherche->setObjectName(QStringLiteral("recherche"));
    recherche->setMaxLength(200);
    recherche->setAccessibleName(QStringLiteral("Recherche"));
    legende->setBuddy(recherche);
    auto* chercherBouton = bouton(this, QStringLiteral("chercher"), QStringLiteral("Chercher"));
    avis = new QLabel(this);
    avis->setObjectName(QStringLiteral("avis"));
    avis->setWordWrap(true);
    // avis shows refusals and plain news (a duplicate printed) alike, always in red.
    QPalette rouge = avis->palette();
    rouge.setColor(QPalette::WindowText, QColor(190, 0, 0));
    avis->setPalette(rouge);

    // The table starts with no rows. Column 0 also carries the ticket number as data, and montrer
    // reads it back from there.
    tickets = new QTableWidget(0, 4, this);
    tickets->setObjectName(QStringLiteral("tickets"));
    tickets->setAccessibleName(QStringLiteral("Tickets trouvés"));
    tickets->setHorizontalHeaderLabels({QStringLiteral("N°"), QStringLiteral("Date"),
                                        QStringLiteral("Total"), QStringLiteral("Genre")});
    // One whole row at a time and no editing, so the first selected item's row is always the
    // chosen ticket.
    tickets->setSelectionBehavior(QAbstractItemView::SelectRows);
    tickets->setSelectionMode(QAbstractItemView::SingleSelection);
    tickets->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tickets->verticalHeader()->hide();
    tickets->horizontalHeader()->setStretchLastSection(true);

    // The receipt view is made without a parent; the scroll area takes it through setWidget. Its
    // 300×400 size only lasts until montrer sets its height to fit a receipt.
    recu = new PictureBox;
    recu->setObjectName(QStringLiteral("recu"));
    recu->setAccessibleName(QStringLiteral("Reçu du ticket"));
    recu->resize(300, 400);
    defilement = new QScrollArea(this);
    defilement->setObjectName(QStringLiteral("defilementRecu"));
    defilement->setWidget(recu);
    defilement->setMinimumWidth(330);
    defilement->setBackgroundRole(QPalette::Dark);

    reimprimerBouton =
        bouton(this, QStringLiteral("reimprimer"), QStringLiteral("Réimprimer (duplicata)"));
    annulerBouton =
        bouton(this, QStringLiteral("annulerTicket"), QStringLiteral("Annuler ce ticket"));
    auto* fermer = bouton(this, QStringLiteral("fermer"), QStringLiteral("Fermer"));

    auto* ligneRecherche = new QHBoxLayout;
    ligneRecherche->addWidget(recherche, 1);
    ligneRecherche->addWidget(chercherBouton);
    auto* gauche = new QVBoxLayout;
    gauche->addWidget(legende);
    gauche->addLayout(ligneRecherche);
    gauche->addWidget(avis);
    gauche->addWidget(tickets, 1);
    auto* centre = new QHBoxLayout;
    centre->addLayout(gauche, 1);
    centre->addWidget(defilement);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(reimprimerBouton);
    boutons->addWidget(annulerBouton);
    boutons->addStretch(1);
    boutons->addWidget(fermer);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(centre, 1);
    tout->addLayout(boutons);
    resize(860, 560);

    // Return in the search box and the Chercher button both run the same search. Any change of
    // selection reloads the shown ticket.
    connect(recherche, &QLineEdit::returnPressed, this, &HistoriqueTickets::chercher);
    connect(chercherBouton, &QPushButton::clicked, this, &HistoriqueTickets::chercher);
    connect(tickets, &QTableWidget::itemSelectionChanged, this, &HistoriqueTickets::montrer);
    connect(reimprimerBouton, &QPushButton::clicked, this, &HistoriqueTickets::reimprimer);
    connect(annulerBouton, &QPushButton::clicked, this, &HistoriqueTickets::annuler);
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);
}

void HistoriqueTickets::avertir(const QString& texte) {
    avis->setText(texte);
}

// The table is emptied before the result is checked, so a refused text leaves no old rows. montrer
// then finds nothing selected: it clears the receipt and disables both buttons, and the refusal
// stays in the notice.
void HistoriqueTickets::chercher() {
    const Resultat<QList<historique::TicketTrouve>> trouves =
        historique::chercher(services_.bdd, recherche->text());
    tickets->setRowCount(0);
    if (!trouves) {
        avertir(trouves.raison());
        montrer();
        return;
    }
    // A list that reaches kMaximumTrouves is taken as cut short, since more tickets may match.
    // Otherwise the notice is cleared, which also wipes an earlier message.
    if (trouves->isEmpty())
        avertir(QStringLiteral("Aucun ticket terminé ne correspond."));
    else if (trouves->size() >= historique::kMaximumTrouves)
        avertir(QStringLiteral("Seuls les %1 tickets les plus récents sont listés.")
                    .arg(historique::kMaximumTrouves));
    else
        avertir(QString());
    tickets->setRowCount(int(trouves->size()));
    for (int i = 0; i < trouves->size(); ++i) {
        const historique::TicketTrouve& t = trouves->at(i);
        // The number is kept both as text and as a qint64 in Qt::UserRole, so montrer gets it
        // without reading back the shown text.
        auto* numero = new QTableWidgetItem(QString::number(t.numero));
        numero->setData(Qt::UserRole, t.numero);
        tickets->setItem(i, 0, numero);
        // Date column: the shop's short date followed by the time to the minute.
        tickets->setItem(i, 1,
                         new QTableWidgetItem(dateCourte(t.date.date()) + u' ' +
                                              t.date.time().toString(QStringLiteral("HH:mm"))));
        auto* total = new QTableWidgetItem(formatEuros(t.total));
        total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tickets->setItem(i, 2, total);
        tickets->setItem(i, 3, new QTableWidgetItem(genreAffiche(t)));
    }
    tickets->resizeColumnsToContents();
    // Selecting row 0 fires itemSelectionChanged, which calls montrer. An empty list selects
    // nothing, so montrer is called here directly to clear the receipt.
    if (!trouves->isEmpty())
        tickets->selectRow(0);
    else
        montrer();
}

// The number of the ticket montrer loaded, or nothing when no ticket is shown or its reading
// failed.
std::optional<qint64> HistoriqueTickets::ticketMontre() const {
    if (!montre_)
        return std::nullopt;
    return montre_->entete.numero;
}

void HistoriqueTickets::montrer() {
    // montre_ is emptied first, so a ticket that cannot be read leaves nothing shown and both
    // buttons disabled.
    montre_.reset();
    const QList<QTableWidgetItem*> choisis = tickets->selectedItems();
    Surface& s = recu->surface();
    if (!choisis.isEmpty()) {
        const qint64 numero =
            tickets->item(choisis.first()->row(), 0)->data(Qt::UserRole).toLongLong();
        Resultat<historique::TicketClos> t = historique::lire(services_.bdd, numero);
        if (t)
            montre_ = std::move(*t);
        else
            avertir(QStringLiteral("Le ticket n° %1 n'a pas pu être lu : %2.")
                        .arg(numero)
                        .arg(t.raison()));
    }
    reimprimerBouton->setEnabled(montre_.has_value());
    // Cancelling is offered only for a sale that no ticket has cancelled yet. A cancelling ticket,
    // or a sale with annulePar set, keeps the button disabled.
    annulerBouton->setEnabled(montre_ && montre_->entete.genre == textefiscal::Genre::Vente &&
                              !montre_->annulePar);
    if (!montre_) {
        s.Cls();
        return;
    }
    // The receipt as it was printed when the ticket closed, dated then.
    const Image& entete =
        entete_.charger(services_.installation.chemin(EnteteTicket::nomFichier()));
    ::imprimerRecu(s, montre_->lignes, entete, montre_->entete.date, mentions(*montre_));
    if (montre_->annulePar)
        s.Print(QStringLiteral("Annulé par le ticket n° %1").arg(montre_->annulePar));
    // The height is the surface's last print position plus 400, so the scroll area reaches the end
    // of the receipt.
    recu->setHeight(s.CurrentY() + 400);
}

// The shop's notes for this number and signature; a cancelling ticket also carries the number of
// the ticket it cancels.
MentionsRecu HistoriqueTickets::mentions(const historique::TicketClos& t) const {
    MentionsRecu m = mentionsBoutique(services_.reglages(), t.entete.numero, t.signature);
    if (t.entete.genre == textefiscal::Genre::Annulation)
        m.annule = t.entete.annule;
    return m;
}

// The receipt printer's role is selected before the job starts. No job means no printer. A rank
// makes the receipt a numbered duplicate dated now; without one it is printed as the original,
// with no reprint date. The result is that of EndDoc.
Resultat<> HistoriqueTickets::imprimer(const historique::TicketClos& t, std::optional<int> rang) {
    services_.imprimantes.SelectPrinter(services_.roles().ticket());
    std::unique_ptr<TravailImpression> travail =
        services_.imprimantes.commencer(FormatPapier::Ticket);
    if (!travail)
        return echec(QStringLiteral("aucune imprimante n'est disponible"));
    const Image& entete =
        entete_.charger(services_.installation.chemin(EnteteTicket::nomFichier()));
    MentionsRecu m = mentions(t);
    m.duplicata = rang;
    if (rang)
        m.reimpression = services_.horloge.maintenant();
    ::imprimerRecu(travail->surface(), t.lignes, entete, t.entete.date, m);
    return travail->EndDoc();
}

void HistoriqueTickets::reimprimer() {
    if (!montre_)
        return;
    // A copy, so the messages and the print use the ticket as it stood when the button was
    // pressed.
    const historique::TicketClos t = *montre_;
    // The duplicate is in the journal before it is on paper.
    const Resultat<int> rang = historique::consignerDuplicata(
        services_.bdd, services_.cle, t.entete.numero, services_.horloge.maintenant());
    // A refused journal entry stops here with nothing printed. A print failure after it still
    // leaves the rank recorded, and the message names that rank.
    if (!rang) {
        services_.dialogues.message(QStringLiteral("Le duplicata du ticket n° %1 n'a pas pu être "
                                                   "consigné : il n'est pas imprimé (%2).")
                                        .arg(t.entete.numero)
                                        .arg(rang.raison()),
                                    titre(), Dialogues::Boutons::Ok, Dialogues::Icone::Arret);
        return;
    }
    if (Resultat<> r = imprimer(t, *rang); !r)
        services_.dialogues.message(QStringLiteral("Le duplicata n° %1 du ticket n° %2 n'a pas pu "
                                                   "être imprimé : %3.")
                                        .arg(*rang)
                                        .arg(t.entete.numero)
                                        .arg(r.raison()),
                                    titre(), Dialogues::Boutons::Ok, Dialogues::Icone::Arret);
    else
        avertir(QStringLiteral("Duplicata n° %1 du ticket n° %2 imprimé.")
                    .arg(*rang)
                    .arg(t.entete.numero));
}

// The cancelling ticket is read back from the database. If the reading fails, that failure becomes
// imprime, so the operator is told to reprint it. Otherwise its lines give, by means of payment,
// what goes back to the customer, one "– means : amount" line each. The box shows the Information
// icon when the receipt printed, and Avertissement when it did not.
void HistoriqueTickets::annoncerAnnulation(qint64 annule, qint64 annulant) {
    QString texte =
        QStringLiteral("Le ticket n° %1 est annulé par le ticket n° %2.").arg(annule).arg(annulant);
    const Resultat<historique::TicketClos> t = historique::lire(services_.bdd, annulant);
    Resultat<> imprime = t.ok() ? Resultat<>() : Resultat<>(t.echec());
    if (t) {
        const QList<Remboursements::ParMoyen> rendus = remboursements(t->lignes).parMoyen();
        if (!rendus.isEmpty())
            texte += QStringLiteral("\nÀ rendre au client :");
        for (const Remboursements::ParMoyen& m : rendus)
            texte += QStringLiteral("\n– %1 : %2").arg(nomDuMoyen(m.moyen), formatEuros(m.montant));
        // The cancelling ticket's receipt is its original, printed once now.
        imprime = imprimer(*t, std::nullopt);
    }
    if (!imprime)
        texte += QStringLiteral("\nSon reçu n'a pas pu être imprimé (%1) : réimprimez-le en "
                                "duplicata.")
                     .arg(imprime.raison());
    services_.dialogues.message(texte, titre(), Dialogues::Boutons::Ok,
                                imprime ? Dialogues::Icone::Information
                                        : Dialogues::Icone::Avertissement);
}

void HistoriqueTickets::annuler() {
    if (!montre_)
        return;
    const qint64 numero = montre_->entete.numero;
    // Non is the preselected answer. Anything other than Oui (Non, or the box closed) leaves the
    // ticket untouched.
    if (services_.dialogues.message(
            QStringLiteral("Annuler le ticket n° %1 de %2 ? Un ticket d'annulation sera "
                           "enregistré et les articles remis en stock.")
                .arg(numero)
                .arg(formatEuros(montre_->entete.total)),
            titre(), Dialogues::Boutons::OuiNon, Dialogues::Icone::Question,
            Dialogues::Reponse::Non) != Dialogues::Reponse::Oui)
        return;
    historique::Annulation a;
    a.numero = numero;
    a.quand = services_.horloge.maintenant();
    a.caisse = caisse_;
    a.vendeur = vendeur_;
    // The cancelling ticket is recorded for this dialog's till and seller. r holds its number,
    // which annoncerAnnulation then reads and prints.
    const Resultat<qint64> r = historique::annuler(services_.bdd, services_.cle, a);
    if (!r) {
        services_.dialogues.message(r.raison(), titre(), Dialogues::Boutons::Ok,
                                    Dialogues::Icone::Arret);
    } else {
        annoncerAnnulation(numero, *r);
    }
    // The list shows the cancelling ticket (or the refusal's state) again.
    recherche->setText(QString::number(r ? *r : numero));
    chercher();
}
