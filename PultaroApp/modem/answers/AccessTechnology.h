#pragma once
// Radio technologies: the codes the application uses throughout, and the
// decoding of the access technology that "+COPS" and "+CREG" report (the AcT
// values of 3GPP TS 27.007).

namespace pn {

enum NetworkTechnology : int {
    kTechnologyUnknown = -1,
    kTechnologyGPRS = 0,  // GSM / GPRS
    kTechnologyUMTS = 10,
    kTechnologyHSDPA = 20,
    kTechnologyHSUPA = 30,
    kTechnologyHSPA = 40,  // HSDPA and HSUPA
    kTechnologyEDGE = 50,
    kTechnologyHSPAPlus = 60,
    kTechnologyDCHSPAPlus = 70,
    kTechnologyLTE = 80,
};

// 0 GSM and 1 GSM compact give GPRS; 2 UTRAN, UMTS; 3 EDGE; 4 HSDPA; 5 HSUPA;
// 6 HSDPA and HSUPA, HSPA; 7 E-UTRAN, LTE; anything else unknown.
int decodeAccessTechnology(int accessTechnology);

}  // namespace pn
