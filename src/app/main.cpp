/*
 * Program entry: the exit status is whatever runApplication returns.
 */
#include "app_main.h"

int main(int argc, char *argv[])
{
    return kt540::runApplication(argc, argv);
}
