// SPDX-License-Identifier: MIT
#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::fprintf(stderr, "sorvane: the main window is not part of this build yet\n");
    return 1;
}
