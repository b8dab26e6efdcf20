// The menu commands that switch each instrument between needle meter, digital
// read-out and hidden.
#include "app/main_window.h"

void TForm1::automat1Click(QObject *) {}
void TForm1::rukovstejnosmrnvoltmetr1Click(QObject *) {}
void TForm1::rukovstdavvoltmetr1Click(QObject *) {}
void TForm1::NEZOBRAZITVOLTMETR1Click(QObject *) {}
void TForm1::rukovstejnosmrnamprmetr1Click(QObject *) {}
void TForm1::digitlnstdavamprmetr50Hz1Click(QObject *) {}
void TForm1::NEZOBRAZITAMPRMETR1Click(QObject *) {}
void TForm1::zobrazitvoltmetrstejnosmrnhozdroje3Click(QObject *) {}
void TForm1::digitlnvoltmetrstejnosmrnhozdroje2Click(QObject *) {}
void TForm1::digitlnvoltmetrstdavhozdroje50Hz1Click(QObject *) {}
void TForm1::zobrazitvoltmetrstejnosmrnhozdroje4Click(QObject *) {}
