// quorlin-sheet-reader: reads one .xls file for the program's import and writes its first sheet to
// stdout. It runs apart from the program because freexl crashes on some damaged files.
#include "basic/sheet_reader_process.h"

int main(int argc, char **argv)
{
    return quorlin::RunSheetReaderChild(argc, argv);
}
