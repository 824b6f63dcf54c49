// The yardstick of bench_startup: a bare Qt window holding a 9 x 10 table, built against the
// same Qt as the program and started the same way.

#include <QApplication>
#include <QTableWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTableWidget table(9, 10);
    table.show();
    return QApplication::exec();
}
