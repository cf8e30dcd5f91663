/*
 * Builds the journal detail for a ticket printed while still open and records it as an event, with
 * the ticket's number when it has one and the amount still due.
 */
#include "register/impressionouverte.h"

#include "common/formats.h"
#include "fiscal/evenements.h"

QString detailImpressionOuverte(std::optional<qint64> numero, Montant restant) {
    const QString ticket =
        numero ? QStringLiteral("ticket n° %1").arg(*numero) : QStringLiteral("ticket en cours");
    return ticket + QStringLiteral(", restant dû ") + formatEuros(restant);
}

Resultat<qint64> consignerImpressionOuverte(const Database& bdd, const CleFiscale& cle,
                                            std::optional<qint64> numero, Montant restant,
                                            const QDateTime& quand) {
    return evenements::consigner(bdd, cle, evenements::impressionTicketOuvert(),
                                 detailImpressionOuverte(numero, restant), quand);
}
