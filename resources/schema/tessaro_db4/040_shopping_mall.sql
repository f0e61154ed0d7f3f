-- The mall home page cache (advertised goods and the home list); shared by every user of
-- the installation, so the rows carry no user id.
CREATE TABLE tsr_shoppingmall_adList (
    goodsId TEXT,
    goodsTitle TEXT,
    goodsThumbnail1 TEXT,
    goodsThumbnail2 TEXT,
    goodsThumbnail3 TEXT,
    goodsMarketPrice TEXT,
    goodsTessaroPrice TEXT,
    goodsSpecification TEXT
);

CREATE TABLE tsr_shoppingmall_goodsList (
    goodsId TEXT,
    goodsTitle TEXT,
    goodsThumbnail1 TEXT,
    goodsThumbnail2 TEXT,
    goodsThumbnail3 TEXT,
    goodsMarketPrice TEXT,
    goodsTessaroPrice TEXT,
    goodsSpecification TEXT
);
