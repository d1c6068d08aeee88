// A till that sells as fast as it can on a database and data folder it shares with
// other tills: for each order, one line and its payment, then the recording with the
// receipt printed on this till's serial ticket printer (COM<WORKER>, mapped in the
// data folder's ports.ini) and archived.
// Usage: tool_tillworker TARGET DATAFOLDER WORKER COUNT
#include "support/OrderLines.h"

#include "checkout/Checkout.h"
#include "checkout/Payments.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "printing/PdfConverter.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Messages the till would show: on a worker, every one of them is a failure.
class StderrPrompt final : public qor::Prompt {
  public:
    bool ask(const QString&) override { return false; }
    void inform(const QString& m) override {
        std::fprintf(stderr, "%s\n", qPrintable(m));
        failed = true;
    }
    bool failed = false;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5) return 2;
    StderrPrompt prompt;
    qor::Prompt::install(&prompt);
    try {
        qor::TillContext ctx;
        ctx.db = qor::Database::open(a.at(1));
        static_cast<qor::Settings&>(ctx) = qor::Settings::read(*ctx.db, false);
        ctx.loadVatAndCompany();
        ctx.DefaultAliasPath = a.at(2) + u'/';
        const int worker = a.at(3).toInt(), count = a.at(4).toInt();
        ctx.imprimanteticket = QStringLiteral("COM%1 128 9600").arg(worker);
        ctx.tiroir = QStringLiteral("TXT");
        ctx.nosalle = 1;
        ctx.notable = 3;
        ctx.nomtable = QStringLiteral("3");
        for (int i = 0; i < count; ++i) {
            const QString order =
                QStringLiteral("%1%2").arg(worker, 2, 10, QLatin1Char('0')).arg(i, 10, 10, QLatin1Char('0'));
            const QString label = QStringLiteral("W%1n%2").arg(worker).arg(i, 2, 10, QLatin1Char('0'));
            ctx.db->write([&] {
                qortest::writeOrder(*ctx.db, order, {{label, 1, 5}});
                qor::Payments(*ctx.db, order).add(1, QStringLiteral("5.00"));
            });
            qor::CheckoutRequest request;
            request.order = order;
            request.total = 5;
            request.impnum = 1;
            const qor::CheckoutResult r = qor::validerenregistrement(ctx, request);
            for (const QString& p : r.problems)
                prompt.inform(p);
        }
        if (!qor::PdfConverter::instance().waitForDone(300000))
            prompt.inform(QStringLiteral("archives en cours"));
    } catch (const qor::DbError& e) {
        prompt.inform(e.text());
    } catch (const qor::UserError& e) {
        prompt.inform(e.text());
    }
    qor::Prompt::install(nullptr);
    return prompt.failed ? 1 : 0;
}
