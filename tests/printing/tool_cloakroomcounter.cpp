// Another till taking cloakroom numbers from a shared data folder, for the counter tests.
//   tool_cloakroomcounter FILE COUNT
//     takes COUNT numbers from the counter FILE and writes each on its own line.
#include "core/DbError.h"
#include "printing/CloakroomCounter.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) return 2;
    QTextStream out(stdout);
    qor::CloakroomCounter counter(args[1]);
    try {
        for (int i = args[2].toInt(); i > 0; --i)
            out << counter.take() << '\n';
    } catch (const qor::UserError& e) {
        QTextStream(stderr) << e.text() << '\n';
        return 1;
    }
    return 0;
}
