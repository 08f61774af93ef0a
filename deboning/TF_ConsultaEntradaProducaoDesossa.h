#pragma once

#include "TF_Consult_Form5.h"

namespace talqo::deboning {

// The deboning production query window. So far its frame: the query window chain's toolbar and
// the caption; its filters, tabs and result sets join it here.
class TF_ConsultaEntradaProducaoDesossa : public framework::TF_Consult_Form5
{
    Q_OBJECT
public:
    explicit TF_ConsultaEntradaProducaoDesossa(QWidget *parent = nullptr);
};

} // namespace talqo::deboning
